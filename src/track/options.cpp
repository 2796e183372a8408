/*
 * Turns the words after track into TrackOptions. parse_track_options reads the arguments left to
 * right and stores each recognised option, so a later option overrides an earlier one. It hands
 * numeric values to read_option_integer. The port and interval range checks run only after every
 * word is read, so a bad port is reported ahead of a bad interval. Unknown options, and options
 * missing their value, return a CommandResult with code 2, while malformed numbers escape as
 * exceptions.
 */
#include "track/options.h"

#include <stdexcept>

namespace {
bool is_c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
}  // namespace

int32_t read_option_integer(std::string_view value, std::string_view option) {
    size_t i = 0;
    while (i < value.size() && is_c_space(value[i])) ++i;
    bool negative = false;
    if (i < value.size() && (value[i] == '+' || value[i] == '-')) negative = value[i++] == '-';
    const size_t digits_start = i;
    int64_t magnitude = 0;
    bool too_large = false;
    for (; i < value.size() && value[i] >= '0' && value[i] <= '9'; ++i) {
        if (!too_large) magnitude = magnitude * 10 + (value[i] - '0');
        // The bound is one past INT32_MAX so that "-2147483648" still fits. Once the bound is
        // exceeded, accumulation stops but the loop keeps consuming digits, so magnitude cannot
        // overflow int64.
        if (magnitude > int64_t{INT32_MAX} + 1) too_large = true;
    }
    const std::string shown = std::string(option) + ": " + std::string(value);
    if (i == digits_start) throw std::invalid_argument("Not a number for " + shown);
    if (too_large || (!negative && magnitude > INT32_MAX))
        throw std::out_of_range("Number out of range for " + shown);
    // Negating the magnitude 2147483648 gives INT32_MIN, the one value that is reachable only with
    // a minus sign.
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

std::variant<TrackOptions, CommandResult> parse_track_options(const std::filesystem::path& project_root,
                                                              const Arguments& args) {
    TrackOptions options;
    options.root = project_root;
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--no-watch") {
            options.watch_ms = 0;
            continue;
        }
        const bool takes_value = word == "--port" || word == "--host" || word == "--watch-ms";
        if (!takes_value || i + 1 >= args.size()) return CommandResult{2, "Unknown or incomplete track option: " + word};
        // The next word is taken as the value whatever it looks like, so "--host --port" sets the
        // host to "--port".
        const std::string& value = args[++i];
        if (word == "--port")
            options.port = read_option_integer(value, word);
        else if (word == "--host")
            options.host = value;
        else
            options.watch_ms = read_option_integer(value, word);
    }
    if (options.port < 1 || options.port > 65535) return CommandResult{2, "Port must be between 1 and 65535."};
    if (options.watch_ms != 0 && options.watch_ms < 250)
        return CommandResult{2, "--watch-ms must be 0 or at least 250."};
    return options;
}
