#pragma once
// kemb track: the dashboard server.
#include <filesystem>

#include "cli/command_result.h"

CommandResult handle_track(const std::filesystem::path& project_root, const Arguments& args);
