#pragma once
// Turns one project file into its FileInsight: role, overview, findings, components.
#include <filesystem>

#include "analysis/records.h"

FileInsight analyse_file(const std::filesystem::path& root, const std::filesystem::path& file);
