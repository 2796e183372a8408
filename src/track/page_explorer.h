#pragma once
// The Code Explorer tab: a navigator of files, their imported modules and component buttons,
// and an inspector with one article per component. render_explorer_tab is in page_tabs.h.
#include <string>
#include <string_view>

#include "track/page_tabs.h"

// The top-level module an import line names: "import numpy as np" -> "numpy",
// "from collections.abc import Mapping" -> "collections", "from . import x" -> "".
std::string imported_module(std::string_view import_line);

// One sentence on where the imported module comes from, chosen from the line's text.
std::string_view module_explanation(std::string_view import_line);
