#pragma once
// Escaping and ids shared by every part of the dashboard page.
#include <string>
#include <string_view>

#include "analysis/records.h"

// Replaces & < > and " with their entities; nothing else changes.
std::string html_escape(std::string_view text);

// Appends html_escape(text) to out without a temporary.
void append_escaped(std::string& out, std::string_view text);

// "component-" + path + "-" + name + "-" + start_line, every byte that is not an
// ASCII letter or digit turned into "-".
std::string component_id(std::string_view file_path, const Component& component);
