#pragma once
// Small byte-string helpers shared by every module.
#include <string>
#include <string_view>
#include <vector>

// Drops leading and trailing space, tab, line feed and carriage return.
std::string trim_whitespace(std::string_view text);

// Same as trim_whitespace, without copying.
std::string_view trim_view(std::string_view text);

// Splits at line feeds; a last line without a line feed counts, a final line feed adds no empty line.
std::vector<std::string_view> split_lines(std::string_view text);

// ASCII-only lower-casing.
std::string ascii_lower(std::string_view text);
