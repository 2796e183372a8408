#pragma once
// One plain-English sentence for each meaningful source line of a component.
#include <cstdint>
#include <string_view>
#include <vector>

#include "analysis/line_texts.h"
#include "analysis/records.h"

// The line's sentence; empty for a blank line or a comment line. Sentences are whole
// literals of kemb's rule table, so notes can keep them as FixedText.
std::string_view explain_line(std::string_view line);

// Notes for lines start_line..end_line (1-based, clipped to the file) that have a sentence.
std::vector<LineNote> build_line_notes(const std::vector<std::string_view>& lines, int32_t start_line,
                                       int32_t end_line);

// The sentence of an already trimmed line whose texts have been found.
std::string_view explain_trimmed_line(std::string_view trimmed, LineTexts found);
