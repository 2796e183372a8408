#pragma once
// One decimal number that changes when a tracked source file changes.
#include <filesystem>
#include <string>

std::string source_version(const std::filesystem::path& root);
