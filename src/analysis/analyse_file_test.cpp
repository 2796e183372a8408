#include "analysis/analyse_file.h"

#include <gtest/gtest.h>

#include "analysis/test_tree.h"

TEST(AnalyseFile, ContentEndsEveryLineWithOneLineFeed) {
    struct Case {
        std::string_view bytes, content;
    };
    const Case cases[] = {
        {"", ""},
        {"a", "a\n"},
        {"a\n", "a\n"},
        {"a\r\nb", "a\r\nb\n"},
        {"\n\n", "\n\n"},
        {std::string_view("\0\0\0", 3), std::string_view("\0\0\0\n", 4)},
    };
    TestTree tree;
    for (const Case& c : cases) {
        FileInsight insight = analyse_file(tree.root(), tree.write("f.txt", c.bytes));
        EXPECT_EQ(insight.content, c.content);
        EXPECT_EQ(insight.path, "f.txt");
        EXPECT_EQ(insight.role, "project file");
        EXPECT_EQ(insight.overview, "Project support file.");
        EXPECT_FALSE(insight.has_conflict_markers);
    }
}

TEST(AnalyseFile, UnreadableFileKeepsOnlyPathRoleAndOverview) {
    TestTree tree;
    FileInsight insight = analyse_file(tree.root(), tree.root() / "src/main.py");
    EXPECT_EQ(insight.path, "src/main.py");
    EXPECT_EQ(insight.role, "Python module or script");
    EXPECT_EQ(insight.overview, "Could not read this file.");
    EXPECT_TRUE(insight.content.empty());
    EXPECT_TRUE(insight.imports.empty());
    EXPECT_TRUE(insight.components.empty());
    EXPECT_FALSE(insight.has_conflict_markers);
}

TEST(AnalyseFile, LargeFileCountsTheAddedLineFeed) {
    TestTree tree;
    std::string text(49999, 'x');
    EXPECT_TRUE(analyse_file(tree.root(), tree.write("a.txt", text + "\n")).warnings.empty());
    EXPECT_EQ(analyse_file(tree.root(), tree.write("b.txt", text + "x")).warnings.size(), 1u);
}

TEST(AnalyseFile, NestedRequirementsAndManifestNames) {
    TestTree tree;
    FileInsight nested = analyse_file(tree.root(), tree.write("docs/requirements.txt", "numpy\n"));
    EXPECT_EQ(nested.role, "Python dependency export");
    EXPECT_EQ(nested.overview, "Dependency list used by pip when creating the project environment.");
    FileInsight conflicted = analyse_file(tree.root(), tree.write("kemb.json", "<<<<<<< HEAD\n"));
    EXPECT_EQ(conflicted.role, "kemb project manifest");
    EXPECT_TRUE(conflicted.has_conflict_markers);
}
