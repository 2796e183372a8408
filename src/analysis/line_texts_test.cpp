/*
 * Checks untrimmed_line_texts against a search of the whole line, and checks that line_text_bit
 * rejects unknown texts.
 */
#include "analysis/line_texts.h"

#include <gtest/gtest.h>

TEST(LineTexts, UntrimmedLineAddsTextsEndingInTheTrailingSpace) {
    const LineTexts return_bit = line_text_bit("return ");
    const LineTexts while_bit = line_text_bit("while ");
    struct Case {
        std::string_view line;
        LineTexts expected;
    };
    // "while\t " gets nothing because the byte after "while" is a tab. "x = self.return " shows
    // that the text may end a longer word.
    const Case cases[] = {
        {"    return x", return_bit},
        {"    return \r", return_bit},
        {"    return\r", 0},
        {"    return", 0},
        {"x = self.return ", return_bit},
        {"while \t", while_bit},
        {"while\t ", 0},
    };
    for (const Case& c : cases) {
        const ScannedLine scanned = scan_line(c.line);
        const LineTexts all = untrimmed_line_texts(c.line, scanned.trimmed, scanned.texts);
        EXPECT_EQ(all & (return_bit | while_bit), c.expected) << '[' << c.line << ']';
        // The untrimmed line searched whole gives the same answer.
        EXPECT_EQ(find_line_texts(c.line) & (return_bit | while_bit), c.expected) << '[' << c.line << ']';
    }
}

TEST(LineTexts, UnknownTextIsAProgrammingError) { EXPECT_THROW(line_text_bit("not a rule text"), std::logic_error); }
