/*
 * Tests that pieces share their whole's bytes and outlive it, that moves and self-assignment leave
 * consistent texts, that foreign parts are copied, and that records copied out of a scope keep
 * their texts.
 */
#include "analysis/shared_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/records.h"

TEST(SharedText, PiecesShareTheBytesAndOutliveTheWhole) {
    std::optional<SharedText> whole = SharedText(std::string("def f():\n    return 1\n"));
    const char* const bytes = whole->data();
    // "def f():\n" takes 9 bytes, so the substring at offset 9 with length 12 is "    return 1".
    SharedText body = whole->piece(whole->view().substr(9, 12));
    SharedText copy = *whole;
    EXPECT_EQ(body.data(), bytes + 9);
    EXPECT_EQ(copy.data(), bytes);
    // Dropping the whole leaves the string owned by body and copy.
    whole.reset();
    EXPECT_EQ(body, "    return 1");
    EXPECT_EQ(copy, "def f():\n    return 1\n");

    // Assigning over the last holder frees the text; self-assignment keeps it.
    copy = body;
    body = SharedText();
    const SharedText& same = copy;
    // Self-assignment through a reference must keep the text.
    copy = same;
    EXPECT_EQ(copy, "    return 1");
    SharedText moved = std::move(copy);
    EXPECT_EQ(moved, "    return 1");
    // A moved-from text is empty rather than a dangling view.
    EXPECT_TRUE(copy.empty());
}

TEST(SharedText, ForeignPiecesAreCopiedAndFixedTextsAreKeptByAddress) {
    const SharedText whole("abc");
    const std::string other = "xyz";
    const SharedText foreign = whole.piece(other);
    EXPECT_NE(foreign.data(), other.data());
    EXPECT_EQ(foreign, "xyz");
    // An empty slice inside the whole still gives an empty text.
    EXPECT_TRUE(whole.piece(whole.view().substr(1, 0)).empty());

    EXPECT_EQ(SharedText(), "");
    // An embedded NUL is kept: the size is 3, not 1.
    EXPECT_EQ(SharedText(std::string("a\0b", 3)).size(), 3u);

    static constexpr std::string_view kTableText = "Loads a dependency.";
    // of_literal keeps the address alone, and strlen gives the size because the literal's NUL
    // follows its bytes.
    const FixedText fixed = FixedText::of_literal(kTableText);
    EXPECT_EQ(fixed.data(), kTableText.data());
    EXPECT_EQ(fixed.size(), kTableText.size());
    EXPECT_EQ(fixed, kTableText);
    EXPECT_TRUE(FixedText().empty());
    EXPECT_EQ(FixedText("Returns."), "Returns.");

    std::ostringstream printed;
    printed << fixed << '|' << SharedText("abc");
    EXPECT_EQ(printed.str(), "Loads a dependency.|abc");
}

TEST(SharedText, CopiedRecordsKeepTheirTextsAfterTheOriginalIsGone) {
    std::vector<Component> copies;
    {
        FileInsight insight;
        insight.content = SharedText(std::string("def f():\n    return 1\n"));
        Component component;
        component.source = insight.content.piece(insight.content.view().substr(0, 9));
        component.lines.push_back(
            LineNote{2, insight.content.piece(insight.content.view().substr(13, 8)), "Returns."});
        insight.components.push_back(component);
        // The copies must outlive the insight and component that produced their pieces.
        copies = insight.components;
    }
    EXPECT_EQ(copies[0].source, "def f():\n");
    EXPECT_EQ(copies[0].lines[0].code, "return 1");
}
