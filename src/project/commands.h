/*
 * Declares the project subcommand handlers; each takes the project root, and all but handle_list
 * take the arguments with the subcommand word at index 0.
 */
#pragma once
// add, remove, use/python, list.
#include <filesystem>

#include "cli/command_result.h"

CommandResult handle_add(const std::filesystem::path& project_root, const Arguments& args);
CommandResult handle_remove(const std::filesystem::path& project_root, const Arguments& args);
CommandResult handle_python_version(const std::filesystem::path& project_root, const Arguments& args);
CommandResult handle_list(const std::filesystem::path& project_root);
