#pragma once
// Turns one project file into its FileInsight: role, overview, findings, components.
#include <filesystem>
#include <string>

#include "analysis/records.h"

FileInsight analyse_file(const std::filesystem::path& root, const std::filesystem::path& file);

// The same, given the file's path relative to the root as relative_path gives it.
FileInsight analyse_file_at(const std::filesystem::path& file, std::string relative);
