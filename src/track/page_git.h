#pragma once
// The Git Flow tab (branch controls, working tree, commit timeline, raw graph) and the
// Conflicts tab (abort form and one editable card per file holding conflict markers).
// Both are declared in page_tabs.h: render_gitflow_tab and render_conflicts_tab.
#include "track/page_tabs.h"
