#include "analysis/shared_text.h"

#include <atomic>
#include <functional>
#include <utility>

struct SharedText::Owner {
    std::atomic<size_t> references{1};
    std::string text;
};

SharedText::SharedText(std::string text) {
    if (text.empty()) return;
    owner_ = new Owner{{1}, std::move(text)};
    data_ = owner_->text.data();
    size_ = owner_->text.size();
}

SharedText::SharedText(const SharedText& other) noexcept
    : owner_(other.owner_), data_(other.data_), size_(other.size_) {
    if (owner_ != nullptr) owner_->references.fetch_add(1, std::memory_order_relaxed);
}

SharedText::SharedText(SharedText&& other) noexcept
    : owner_(std::exchange(other.owner_, nullptr)),
      data_(std::exchange(other.data_, "")),
      size_(std::exchange(other.size_, 0)) {}

SharedText& SharedText::operator=(const SharedText& other) noexcept {
    if (this != &other) {
        if (other.owner_ != nullptr) other.owner_->references.fetch_add(1, std::memory_order_relaxed);
        release();
        owner_ = other.owner_;
        data_ = other.data_;
        size_ = other.size_;
    }
    return *this;
}

SharedText& SharedText::operator=(SharedText&& other) noexcept {
    if (this != &other) {
        release();
        owner_ = std::exchange(other.owner_, nullptr);
        data_ = std::exchange(other.data_, "");
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

SharedText::~SharedText() { release(); }

void SharedText::release() noexcept {
    if (owner_ != nullptr && owner_->references.fetch_sub(1, std::memory_order_acq_rel) == 1) delete owner_;
    owner_ = nullptr;
}

SharedText SharedText::piece(std::string_view part) const {
    const std::less_equal<const char*> at_most;
    if (part.empty()) return SharedText();
    if (!at_most(data_, part.data()) || !at_most(part.data() + part.size(), data_ + size_)) return SharedText(part);
    SharedText shared(*this);
    shared.data_ = part.data();
    shared.size_ = part.size();
    return shared;
}
