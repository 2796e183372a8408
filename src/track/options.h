#pragma once
// The options of `kemb track`.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "cli/command_result.h"

struct TrackOptions {
    std::filesystem::path root;     // project directory every request works on
    int32_t port = 8000;            // 1 to 65535
    std::string host = "127.0.0.1"; // dotted IPv4 address to bind
    int32_t watch_ms = 1200;        // page polling interval; 0 turns live reload off
};

// Reads the arguments after "track" (element 0). Bad or incomplete options give a
// CommandResult with code 2; a number without leading digits or beyond 32 bits throws
// std::invalid_argument or std::out_of_range.
std::variant<TrackOptions, CommandResult> parse_track_options(const std::filesystem::path& project_root,
                                                              const Arguments& args);

// Reads a base-10 integer the way the C library does: leading white space, an optional
// sign, then digits; anything after the digits is ignored ("80x" is 80). `option` names
// the option in the error thrown when there are no digits or the value exceeds 32 bits.
int32_t read_option_integer(std::string_view value, std::string_view option);
