#pragma once
// The form posts of the dashboard: git commands and saving a resolved file.
#include <string>
#include <string_view>

#include "track/http.h"
#include "track/options.h"

// Runs the action a POST asks for and returns the message for the redirect page; empty for
// every request that is not a POST. Throws RequestError (400) for a malformed percent
// escape, and std::runtime_error when a file cannot be written.
std::string handle_action(const TrackOptions& options, const HttpRequest& request);

// "+" becomes a space and "%" with two more bytes becomes the byte they give read as a
// hexadecimal number (low 8 bits); throws RequestError (400) when they start no number.
std::string decode_form_value(std::string_view text);

// False for an absolute path and for a path with a ".." element.
bool is_safe_relative_path(std::string_view path);

// The text to write over a file: a browser's CR LF pairs become LF unless the file being
// replaced already holds a carriage return.
std::string text_with_line_endings_of(std::string_view submitted, std::string_view replaced);
