#pragma once
// The fixed texts that the line and component rules look for, gathered in one set
// so that a line is searched once for all of them.
#include <cstddef>
#include <cstdint>
#include <string_view>

// Bit i of a result stands for the i-th text of the set.
using LineTexts = uint64_t;

// Which texts of the set occur anywhere in `text`.
LineTexts find_line_texts(std::string_view text);

// The bit of one text; the text must belong to the set.
LineTexts line_text_bit(std::string_view text);

// The texts of an untrimmed line, given its trimmed part and the texts found there.
// Exact for every text that does not start with a blank; a text ending in a space
// can end just past the trimmed part, as "return " does in "    return \r".
LineTexts untrimmed_line_texts(std::string_view line, std::string_view trimmed, LineTexts found_in_trimmed);

// A line with its blanks trimmed and the texts found in the trimmed part.
struct ScannedLine {
    std::string_view trimmed;
    LineTexts texts = 0;
};

ScannedLine scan_line(std::string_view line);
