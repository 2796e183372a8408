#pragma once
// An immutable text whose bytes may be shared. A file's insight keeps one copy of the
// file; the sources of its components and the code of their explained lines are pieces
// of that copy instead of copies of their own. Copies are cheap, and every piece keeps
// the bytes it shows alive, so a piece stays valid however long it outlives the insight
// it came from.
#include <concepts>
#include <cstddef>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

class SharedText {
public:
    SharedText() noexcept = default;
    SharedText(std::string text);  // takes the text over
    SharedText(std::string_view text) : SharedText(std::string(text)) {}
    SharedText(const char* text) : SharedText(std::string_view(text)) {}

    SharedText(const SharedText& other) noexcept = default;
    SharedText& operator=(const SharedText& other) noexcept = default;
    SharedText(SharedText&& other) noexcept;
    SharedText& operator=(SharedText&& other) noexcept;

    // The part of this text that `part` shows, sharing its bytes. A `part` that does
    // not lie within this text is copied instead.
    SharedText piece(std::string_view part) const;

    std::string_view view() const noexcept { return {data_, size_}; }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }

    const char* data() const noexcept { return data_; }
    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    char front() const noexcept { return data_[0]; }
    char back() const noexcept { return data_[size_ - 1]; }
    char operator[](size_t i) const noexcept { return data_[i]; }
    size_t find(std::string_view needle, size_t from = 0) const noexcept { return view().find(needle, from); }
    size_t find(char byte, size_t from = 0) const noexcept { return view().find(byte, from); }

    friend bool operator==(const SharedText& a, const SharedText& b) noexcept { return a.view() == b.view(); }
    template <typename T>
        requires(std::convertible_to<const T&, std::string_view> && !std::same_as<T, SharedText>)
    friend bool operator==(const SharedText& a, const T& b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend std::ostream& operator<<(std::ostream& out, const SharedText& text) { return out << text.view(); }

private:
    std::shared_ptr<const std::string> owner_;  // null for an empty text
    const char* data_ = "";
    size_t size_ = 0;
};

// A text in static storage that ends with a NUL byte, as a literal does: one of kemb's fixed
// explanations. Kept by address alone, so a record that holds many of them stays small.
class FixedText {
public:
    constexpr FixedText() noexcept = default;
    template <size_t N>
    constexpr FixedText(const char (&literal)[N]) noexcept : text_(literal) {}

    // An entry of a rule table: `text` must view a whole literal, NUL byte after it.
    static FixedText of_literal(std::string_view text) noexcept {
        FixedText fixed;
        if (!text.empty()) fixed.text_ = text.data();
        return fixed;
    }

    std::string_view view() const noexcept { return text_; }
    operator std::string_view() const noexcept { return view(); }
    const char* data() const noexcept { return text_; }
    size_t size() const noexcept { return std::strlen(text_); }
    bool empty() const noexcept { return text_[0] == '\0'; }

    friend bool operator==(const FixedText& a, const FixedText& b) noexcept { return a.view() == b.view(); }
    template <typename T>
        requires(std::convertible_to<const T&, std::string_view> && !std::same_as<T, FixedText>)
    friend bool operator==(const FixedText& a, const T& b) noexcept {
        return a.view() == std::string_view(b);
    }
    friend std::ostream& operator<<(std::ostream& out, const FixedText& text) { return out << text.view(); }

private:
    const char* text_ = "";
};
