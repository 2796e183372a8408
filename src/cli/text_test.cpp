/*
 * Pins down the exact byte sets: trimming ignores vertical tab and form feed, split_lines keeps
 * carriage returns, and lower-casing changes only A to Z.
 */
#include "cli/text.h"

#include <gtest/gtest.h>

TEST(Text, TrimDropsOnlySpaceTabLineFeedAndCarriageReturn) {
    EXPECT_EQ(trim_whitespace("3.12.1\n"), "3.12.1");
    EXPECT_EQ(trim_whitespace("\t 3.12.1\r\n"), "3.12.1");
    EXPECT_EQ(trim_whitespace(" \t\r\n"), "");
    EXPECT_EQ(trim_whitespace("\va b\f"), "\va b\f");
    // Only the ends are trimmed; the inner " \n " stays.
    EXPECT_EQ(trim_whitespace(" a \n b "), "a \n b");
}

TEST(Text, SplitLinesCountsALastLineWithoutLineFeed) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(split_lines(""), V{});
    EXPECT_EQ(split_lines("a\nb"), (V{"a", "b"}));
    EXPECT_EQ(split_lines("a\nb\n"), (V{"a", "b"}));
    EXPECT_EQ(split_lines("\n\n"), (V{"", ""}));
    EXPECT_EQ(split_lines("a\r\n"), (V{"a\r"}));
}

TEST(Text, AsciiLowerLeavesOtherBytes) { EXPECT_EQ(ascii_lower("AbC\xc3\x89.PY"), "abc\xc3\x89.py"); }
