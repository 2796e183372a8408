#pragma once
// The walk over the project tree and the path rules shared with the source version.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/records.h"

// Every kept regular file below root, analysed and sorted by path (byte order).
// A missing root gives an empty list; a walk error throws std::filesystem::filesystem_error.
std::vector<FileInsight> scan_project(const std::filesystem::path& root);

// True when the whole path text contains "/.git/", "/.venv/", "/build/", "/cmake-build-" or "/__pycache__/".
bool is_skipped_path(std::string_view path);

// Extension of the last component (dot included), ASCII lower-cased.
std::string lowercase_extension(const std::filesystem::path& path);

// .py .cpp .hpp .h .cc .cxx, after lower-casing.
bool is_source_file(const std::filesystem::path& path);

// Weakly canonical file path relative to the weakly canonical root.
std::filesystem::path relative_path(const std::filesystem::path& file, const std::filesystem::path& root);
