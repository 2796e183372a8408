/*
 * Builds, moves and slices SharedText. A non-empty text owns one shared string, and each piece
 * keeps that owner while pointing into its bytes.
 */
#include "analysis/shared_text.h"

#include <functional>
#include <utility>

// An empty text takes no owner and keeps the static "" view from its defaults.
SharedText::SharedText(std::string text) {
    if (text.empty()) return;
    owner_ = std::make_shared<const std::string>(std::move(text));
    data_ = owner_->data();
    size_ = owner_->size();
}

// A moved-from text is empty, not a view of bytes it no longer keeps alive.
SharedText::SharedText(SharedText&& other) noexcept
    : owner_(std::move(other.owner_)),
      data_(std::exchange(other.data_, "")),
      size_(std::exchange(other.size_, 0)) {}

// The self check matters: without it, self-move would reset data_ to "" and empty the text.
SharedText& SharedText::operator=(SharedText&& other) noexcept {
    if (this != &other) {
        owner_ = std::move(other.owner_);
        data_ = std::exchange(other.data_, "");
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

// std::less_equal gives a total order even for pointers into unrelated buffers, which makes the
// containment test defined for foreign parts.
SharedText SharedText::piece(std::string_view part) const {
    const std::less_equal<const char*> at_most;
    // An empty part gives an ownerless empty text, even when it lies inside this one.
    if (part.empty()) return SharedText();
    if (!at_most(data_, part.data()) || !at_most(part.data() + part.size(), data_ + size_)) return SharedText(part);
    // Copying shares the owner, so the piece keeps the whole string alive.
    SharedText shared(*this);
    shared.data_ = part.data();
    shared.size_ = part.size();
    return shared;
}
