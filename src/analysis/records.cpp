/*
 * Appends to the capped, duplicate-free string lists of the analysis records.
 */
#include "analysis/records.h"

#include <algorithm>

void add_unique_limited(std::vector<std::string>& list, std::string_view text, size_t limit) {
    if (text.empty()) return;
    if (std::find(list.begin(), list.end(), text) != list.end()) return;
    if (list.size() >= limit) return;
    list.emplace_back(text);
}
