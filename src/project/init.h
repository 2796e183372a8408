/*
 * Declares handle_init, which creates the kemb files in a project root.
 */
#pragma once
// kemb init [name]
#include <filesystem>

#include "cli/command_result.h"

CommandResult handle_init(const std::filesystem::path& project_root, const Arguments& args);
