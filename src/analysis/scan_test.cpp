/*
 * Tests the path rules and scan_project on real temporary trees built with TestTree, covering skip
 * fragments, links, root spellings and the byte order of the results.
 */
#include "analysis/scan.h"

#include <gtest/gtest.h>

#include "analysis/test_tree.h"

namespace fs = std::filesystem;

namespace {
// Keeps the scan's own order, so every comparison also checks the sorting.
std::vector<std::string> scanned_paths(const fs::path& root) {
    std::vector<std::string> paths;
    for (const FileInsight& file : scan_project(root)) paths.push_back(file.path);
    return paths;
}
}  // namespace

// Matching is by case-sensitive substring of the full text, so "/p/.GIT/" and "/p/Build/" are
// kept. A fragment that needs a trailing slash misses a file named .git.
TEST(PathRules, SkipFragmentsAreSubstringsOfTheWholePath) {
    struct Case {
        std::string_view path;
        bool skipped;
    };
    const Case cases[] = {
        {"/p/.git/config", true},
        {"/p/.venv/lib/site.py", true},
        {"/p/build/x.cpp", true},
        {"/p/src/cmake-build-debug.txt", true},  // no slash needed after the prefix
        {"/p/cmake-build-release/a.o", true},
        {"/p/pkg/__pycache__/m.pyc", true},
        {"/home/u/build/proj/main.py", true},  // the root's own text counts
        {"/p/.git", false},                    // a file named .git
        {"/p/venv/lib.py", false},
        {"/p/.env/x", false},
        {"/p/Build/x.cpp", false},
        {"/p/.GIT/config", false},
        {"/p/mybuild/x", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_skipped_path(c.path), c.skipped) << c.path;
}

// A name made only of a leading dot and letters, such as ".py", has no extension, and only the
// last suffix counts, so "a.tar.GZ" gives ".gz".
TEST(PathRules, ExtensionsAndSourceFiles) {
    struct Case {
        std::string_view path;
        std::string_view extension;
        bool source;
    };
    const Case cases[] = {
        {"a/app.py", ".py", true},      {"APP.PY", ".py", true},        {"x.CPP", ".cpp", true},
        {"w.Hpp", ".hpp", true},        {"k.h", ".h", true},            {"k.cc", ".cc", true},
        {"k.cxx", ".cxx", true},        {"gui.pyw", ".pyw", false},     {".py", "", false},
        {".python-version", "", false}, {"a.tar.GZ", ".gz", false},    {"Makefile", "", false},
        {"dir.d/README", "", false},    {"notes.md", ".md", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lowercase_extension(c.path), c.extension) << c.path;
        EXPECT_EQ(is_source_file(c.path), c.source) << c.path;
    }
}

// Links and "." or ".." segments resolve before the relative path is taken. The last case shows
// that a file that does not exist yet still gets a path, because its missing tail is kept as
// written.
TEST(PathRules, RelativePathResolvesLinksAndDots) {
    TestTree tree;
    tree.write("src/a.py", "x\n");
    fs::create_directory_symlink(tree.root() / "src", tree.root() / "alias");
    EXPECT_EQ(relative_path(tree.root() / "src/a.py", tree.root()), "src/a.py");
    EXPECT_EQ(relative_path(tree.root() / "src/../src/./a.py", tree.root()), "src/a.py");
    EXPECT_EQ(relative_path(tree.root() / "alias/a.py", tree.root()), "src/a.py");
    EXPECT_EQ(relative_path(tree.root() / "src/not-yet.py", tree.root() / "src/.."), "src/not-yet.py");
}

TEST(Scan, MissingOrEmptyRootGivesNoFiles) {
    TestTree tree;
    EXPECT_TRUE(scan_project(tree.root() / "absent").empty());
    EXPECT_TRUE(scan_project(tree.root()).empty());
    tree.write(".venv/bin/python3", "#!\n");
    tree.write(".venv/lib/site.py", "import os\n");
    EXPECT_TRUE(scan_project(tree.root()).empty());
}

// The scan keeps every regular file whatever its extension (README.md, a.py.bak), and keeps a file
// named .git. Empty directories add nothing. Byte order puts upper-case names first and the
// non-ASCII name last.
TEST(Scan, KeepsRegularFilesSortedByteWise) {
    TestTree tree;
    for (const char* name : {"main.py", "README.md", "src/a.py", "src.py", "a.py.bak", "a.py", ".git/HEAD",
                             "sub/.git", "build/out.cpp", "cmake-build-debug/x.h", "tool/cmake-build-x.txt",
                             "pkg/__pycache__/m.pyc", "venv/lib.py", "Build/gen.cpp", "\xc3\xa9t\xc3\xa9.py"})
        tree.write(name, "x = 1\n");
    fs::create_directory(tree.root() / "empty");
    EXPECT_EQ(scanned_paths(tree.root()),
              (std::vector<std::string>{"Build/gen.cpp", "README.md", "a.py", "a.py.bak", "main.py", "src.py",
                                        "src/a.py", "sub/.git", "venv/lib.py", "\xc3\xa9t\xc3\xa9.py"}));
}

// A trailing slash, a link or ".." in the root all give the same relative paths.
TEST(Scan, RootGivenThroughALinkOrDotsGivesTheSamePaths) {
    TestTree tree;
    tree.write("proj/pkg/deep/a.py", "x = 1\n");
    tree.write("proj/b.py", "x = 1\n");
    fs::create_directory_symlink(tree.root() / "proj", tree.root() / "alias");
    for (const fs::path& root : {tree.root() / "proj", tree.root() / "alias", tree.root() / "alias/",
                                 tree.root() / "proj/pkg/..", tree.root() / "alias/./pkg/../"})
        EXPECT_EQ(scanned_paths(root), (std::vector<std::string>{"b.py", "pkg/deep/a.py"})) << root;
}

// The root's own text contains "/build/", so every file below it is skipped.
TEST(Scan, RootInsideABuildDirectoryGivesNoFiles) {
    TestTree tree;
    tree.write("build/proj/main.py", "print(1)\n");
    EXPECT_TRUE(scan_project(tree.root() / "build/proj").empty());
}

// link.py resolves to src/real.py, so that path appears twice, and ext.py resolves to a path
// outside the root. The dangling link is not a regular file, so it is left out. data-link is not
// entered, so table.json appears once.
TEST(Scan, SymbolicLinks) {
    TestTree outside;
    outside.write("lib.py", "def f():\n    pass\n");
    TestTree tree;
    tree.write("src/real.py", "def g():\n    pass\n");
    tree.write("data/table.json", "{}\n");
    fs::create_symlink(tree.root() / "src/real.py", tree.root() / "link.py");
    fs::create_symlink(outside.root() / "lib.py", tree.root() / "ext.py");
    fs::create_symlink(tree.root() / "gone.py", tree.root() / "dangling.py");
    fs::create_directory_symlink(tree.root() / "data", tree.root() / "data-link");  // listed, not entered

    std::vector<FileInsight> files = scan_project(tree.root());
    std::vector<std::string> paths;
    for (const FileInsight& file : files) paths.push_back(file.path);
    const std::string outside_path = relative_path(outside.root() / "lib.py", tree.root()).native();
    // rfind with start 0 tests for a "../" prefix.
    ASSERT_EQ(outside_path.rfind("../", 0), 0u) << outside_path;
    std::vector<std::string> expected = {outside_path, "data/table.json", "src/real.py", "src/real.py"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(paths, expected);
    // The link is read through to its target.
    for (const FileInsight& file : files) {
        // Both src/real.py entries must carry the target's bytes.
        if (file.path == "src/real.py") {
            EXPECT_EQ(file.content, "def g():\n    pass\n");
        }
    }
}

TEST(Scan, LinkThatPointsAtItselfEndsTheScanWithAnError) {
    TestTree tree;
    tree.write("a.py", "x = 1\n");
    fs::create_symlink(tree.root() / "loop", tree.root() / "loop");
    // Unlike the dangling link above, which is quietly left out, resolving a loop fails with an
    // error the scan does not catch.
    EXPECT_THROW(scan_project(tree.root()), fs::filesystem_error);
}
