/*
 * Byte-level helpers for command output and file text. trim_view returns a view into its input,
 * while trim_whitespace and ascii_lower copy.
 */
#include "cli/text.h"

namespace {
bool is_trim_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

// Both ends move inward; on an input made only of trim bytes, begin reaches end and the result is
// empty.
std::string_view trim_view(std::string_view text) {
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && is_trim_byte(text[begin])) ++begin;
    while (end > begin && is_trim_byte(text[end - 1])) --end;
    return text.substr(begin, end - begin);
}

std::string trim_whitespace(std::string_view text) { return std::string(trim_view(text)); }

std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    // The loop ends once start reaches the size, so a final line feed adds no empty line: "a\n"
    // gives only "a".
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        if (nl == std::string_view::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}
