#include "analysis/patterns.h"

#include <bit>
#include <stdexcept>

namespace {
constexpr bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Byte classes for the scanners, looked up once per byte.
enum : uint8_t { kNameByte = 1, kNameStart = 2, kSpace = 4 };
constexpr std::array<uint8_t, 256> kByteClasses = [] {
    std::array<uint8_t, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const char ch = static_cast<char>(c);
        if (is_letter(ch) || ch == '_') classes[c] = kNameByte | kNameStart;
        if (is_digit(ch) || ch == '.') classes[c] = kNameByte;
        if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r') classes[c] = kSpace;
    }
    return classes;
}();
uint8_t byte_class(char c) { return kByteClasses[static_cast<unsigned char>(c)]; }

size_t skip_spaces(std::string_view text, size_t pos) {
    while (pos < text.size() && (byte_class(text[pos]) & kSpace) != 0) ++pos;
    return pos;
}

size_t skip_non_spaces(std::string_view text, size_t pos) {
    while (pos < text.size() && (byte_class(text[pos]) & kSpace) == 0) ++pos;
    return pos;
}

bool keyword_at(std::string_view text, size_t pos, std::string_view keyword) {
    if (pos > text.size() || text.size() - pos < keyword.size()) return false;
    for (size_t i = 0; i < keyword.size(); ++i)
        if (text[pos + i] != keyword[i]) return false;
    return true;
}

// The tail shared by both import forms: at least one whitespace byte, then at least
// one byte that is no line break, as many as possible. `pos` is just after the
// keyword; gives the end of the statement, or npos when the tail is missing.
size_t import_tail_end(std::string_view line, size_t pos) {
    const size_t spaces_end = skip_spaces(line, pos);
    if (spaces_end == pos) return std::string_view::npos;
    if (spaces_end < line.size()) {
        // The first non-space byte starts the text, which runs to the next carriage return.
        size_t end = line.find('\r', spaces_end);
        return end == std::string_view::npos ? line.size() : end;
    }
    // Only whitespace is left: one of its bytes, if not a carriage return and not the
    // first one, has to serve as the text, which then ends at the byte after it.
    for (size_t last = spaces_end; last-- > pos + 1;)
        if (line[last] != '\r' && line[last] != '\n') return last + 1;
    return std::string_view::npos;
}
}  // namespace

bool is_pattern_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool is_identifier_start(char c) { return is_letter(c) || c == '_'; }
bool is_identifier_char(char c) { return is_identifier_start(c) || is_digit(c); }

std::optional<std::string_view> match_import_statement(std::string_view line) {
    const size_t start = skip_spaces(line, 0);
    if (keyword_at(line, start, "import")) {
        const size_t end = import_tail_end(line, start + 6);
        if (end != std::string_view::npos) return line.substr(start, end - start);
    }
    if (!keyword_at(line, start, "from")) return std::nullopt;
    size_t pos = start + 4;
    size_t next = skip_spaces(line, pos);
    if (next == pos) return std::nullopt;
    pos = next;
    next = skip_non_spaces(line, pos);  // the module
    if (next == pos) return std::nullopt;
    pos = next;
    next = skip_spaces(line, pos);
    if (next == pos || !keyword_at(line, next, "import")) return std::nullopt;
    const size_t end = import_tail_end(line, next + 6);
    if (end == std::string_view::npos) return std::nullopt;
    return line.substr(start, end - start);
}

std::optional<HeaderMatch> match_definition_header(std::string_view line) {
    const size_t start = skip_spaces(line, 0);
    if (start == line.size()) return std::nullopt;
    std::string_view keyword;
    switch (line[start]) {
        case 'c':
            keyword = "class";
            break;
        case 'd':
            keyword = "def";
            break;
        case 's':
            keyword = "struct";
            break;
        default:
            return std::nullopt;
    }
    // The keywords start with different letters, so at most one of them can be here.
    if (!keyword_at(line, start, keyword)) return std::nullopt;
    const size_t name_start = skip_spaces(line, start + keyword.size());
    if (name_start == start + keyword.size()) return std::nullopt;
    if (name_start >= line.size() || !is_identifier_start(line[name_start])) return std::nullopt;
    size_t name_end = name_start + 1;
    while (name_end < line.size() && is_identifier_char(line[name_end])) ++name_end;
    return HeaderMatch{line.substr(start, keyword.size()), line.substr(name_start, name_end - name_start)};
}

std::optional<CallMatch> find_call(std::string_view text, size_t from) {
    const size_t size = text.size();
    size_t pos = from;
    while (pos < size) {
        if ((byte_class(text[pos]) & kNameByte) == 0) {
            ++pos;
            continue;
        }
        // Every start inside one run of name bytes reaches the same end, so the run is
        // judged once, from its first letter or underscore: digits and dots before it
        // belong to the run but not to the name.
        while (pos < size && byte_class(text[pos]) == kNameByte) ++pos;
        if (pos == size || (byte_class(text[pos]) & kNameStart) == 0) continue;  // the run held no name
        const size_t name_start = pos;
        size_t run_end = pos + 1;
        while (run_end < size && (byte_class(text[run_end]) & kNameByte) != 0) ++run_end;
        const size_t paren = skip_spaces(text, run_end);
        if (paren < size && text[paren] == '(')
            return CallMatch{text.substr(name_start, run_end - name_start), paren + 1};
        pos = run_end;
    }
    return std::nullopt;
}

namespace {
size_t pair_hash(unsigned char first, unsigned char second) { return (first * 67u + second) & 4095u; }
size_t pair_of(unsigned char first, unsigned char second) { return size_t{first} << 8 | second; }
}  // namespace

NeedleSet make_needle_set(std::span<const std::string_view> needles) {
    NeedleSet set;
    if (needles.size() > set.needles.size()) throw std::logic_error("too many texts for one needle set");
    for (std::string_view needle : needles) {
        if (needle.empty()) throw std::logic_error("empty text in a needle set");
        const uint64_t bit = uint64_t{1} << set.count;
        const auto first = static_cast<unsigned char>(needle[0]);
        if (needle.size() == 1) {
            set.single_byte[first] |= bit;
            for (int second = 0; second < 256; ++second)
                set.pair_starts[pair_of(first, static_cast<unsigned char>(second))] = 1;
        } else {
            const auto second = static_cast<unsigned char>(needle[1]);
            set.by_pair_hash[pair_hash(first, second)] |= bit;
            set.pair_starts[pair_of(first, second)] = 1;
        }
        set.needles[set.count++] = needle;
    }
    return set;
}

NeedleSet make_needle_set(std::initializer_list<std::string_view> needles) {
    return make_needle_set(std::span<const std::string_view>(needles.begin(), needles.size()));
}

uint64_t find_needles(const NeedleSet& set, std::string_view text) {
    const uint64_t all = set.count == 64 ? ~uint64_t{0} : (uint64_t{1} << set.count) - 1;
    uint64_t found = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    if (size == 0) return found;
    for (size_t i = 0; i + 1 < size; ++i) {
        // Most pairs of bytes start no text: one lookup tells, before any text is compared.
        if (set.pair_starts[pair_of(data[i], data[i + 1])] == 0) continue;
        found |= set.single_byte[data[i]];
        uint64_t candidates = set.by_pair_hash[pair_hash(data[i], data[i + 1])] & ~found;
        while (candidates != 0) {
            const int k = std::countr_zero(candidates);
            candidates &= candidates - 1;
            const std::string_view needle = set.needles[static_cast<size_t>(k)];
            if (needle.size() > size - i) continue;
            size_t j = 0;
            while (j < needle.size() && data[i + j] == static_cast<unsigned char>(needle[j])) ++j;
            if (j == needle.size()) found |= uint64_t{1} << k;
        }
        if (found == all) return found;
    }
    return found | set.single_byte[data[size - 1]];
}
