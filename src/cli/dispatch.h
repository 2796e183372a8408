#pragma once
// The command word table and the usage text.
#include <filesystem>
#include <string_view>

#include "cli/command_result.h"

extern const std::string_view usage_text;

// Picks the handler for element 0 of the argument list; any std::exception a handler
// throws becomes code 1 with the exception's message.
CommandResult dispatch_command(const std::filesystem::path& project_root, const Arguments& args);
