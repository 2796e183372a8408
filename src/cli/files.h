#pragma once
// Whole-file reading and writing, in place, with kemb's user-facing error messages.
#include <filesystem>
#include <string>
#include <string_view>

// Returns the whole content; throws std::runtime_error("Could not read " + path).
std::string read_text_file(const std::filesystem::path& path);

// Creates or truncates the file and writes all bytes; throws
// std::runtime_error("Could not write " + path) when opening or writing fails.
void write_text_file(const std::filesystem::path& path, std::string_view text);
