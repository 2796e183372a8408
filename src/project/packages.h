#pragma once
// Package naming tables, the standard-library set, and the requirements.txt export.
#include <filesystem>
#include <string>
#include <string_view>

#include "project/manifest.h"

// Package name -> pip distribution name, used for requirement lines (cv2 -> opencv-python, ...).
std::string_view distribution_alias(std::string_view package_name);

// Imported module -> distribution name, used by `run` (yaml -> PyYAML, ...).
std::string_view distribution_for_import(std::string_view module_name);

// True for every top-level module name of the Python 3 standard library.
bool is_standard_library_module(std::string_view module_name);

// "name" or "name==version", with the distribution alias applied.
std::string requirement_line(const PackageSpec& package);

// Replaces requirements.txt with one requirement line per package.
void write_requirements(const std::filesystem::path& project_root, const ProjectManifest& manifest);
