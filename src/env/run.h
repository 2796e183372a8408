#pragma once
// kemb run <file.py> [args...]
#include <filesystem>
#include <string_view>

#include "cli/command_result.h"
#include "project/manifest.h"

CommandResult handle_run(const std::filesystem::path& project_root, const Arguments& args);

// The module a line imports: the first name after a leading `import`, or the name in
// `from <name> import`; empty when the line is neither (dotted and relative from-imports included).
std::string_view imported_module(std::string_view line);

// Appends to the manifest, with an empty version, the distribution of every module the script
// imports that is neither in the standard library nor covered by a package already listed.
void add_imported_packages(ProjectManifest& manifest, std::string_view script);
