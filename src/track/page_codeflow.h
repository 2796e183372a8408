#pragma once
// The Code Flow tab: the stage board, the startup order reached from main(), and review warnings.
#include <vector>

#include "analysis/records.h"
#include "track/page_tabs.h"

// The top-level functions of `file` that its last component named "main" mentions, in the order
// of their first mention in main's source (ties keep file order). Empty when there is no main.
std::vector<const Component*> main_call_path(const FileInsight& file);
