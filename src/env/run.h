#pragma once
// kemb run <file.py> [args...]
#include <filesystem>

#include "cli/command_result.h"

CommandResult handle_run(const std::filesystem::path& project_root, const Arguments& args);
