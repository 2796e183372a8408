#pragma once
// The page's style sheet and script, built into the binary from page.css and page.js.
#include <string_view>

std::string_view page_style_sheet();
std::string_view page_script();
