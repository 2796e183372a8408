/*
 * Tests source_version on a temporary project: which files count, how the hash of a single file is
 * built, that every way of naming the root gives the same number, and that any tracked change
 * moves the number while other changes do not. make_baseline lays down a mix of tracked and
 * ignored files. TearDown adds owner permissions back across the whole tree before removing it,
 * because one test locks a directory and a file.
 */
#include "model/source_version.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xxhash.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>

#include "cli/files.h"

namespace fs = std::filesystem;

namespace {
class SourceVersionTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kemb-version-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        tmp = pattern;
        root = tmp / "proj";
        fs::create_directories(root);
    }
    void TearDown() override {
        std::error_code ignored;
        // Permissions come back first, because removal cannot list a directory whose permissions
        // are all removed.
        for (const auto& entry : fs::recursive_directory_iterator(tmp, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(tmp, ignored);
    }
    void write(const fs::path& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        write_text_file(root / relative, text);
    }
    // A small project with every kind of file the version looks at or ignores.
    void make_baseline() {
        write("main.py", "import app\n");
        write("src/app.py", "def run():\n    pass\n");
        write("native/core.cpp", "int main() {}\n");
        write("kemb.json", "{}\n");
        write("requirements.txt", "requests\n");
        write("flow.toml", "schema_version = 1\n");
        write("README.md", "# demo\n");
        write(".python-version", "3.12\n");
        write(".venv/lib/site.py", "x = 1\n");
        write("src/__pycache__/app.py", "cached\n");
        write("notes.txt", "notes\n");
    }

    fs::path tmp;
    fs::path root;
};
}  // namespace

TEST_F(SourceVersionTest, NothingTrackedIsZero) {
    EXPECT_EQ(source_version(tmp / "missing"), "0");
    EXPECT_EQ(source_version(root), "0");
    write("README.md", "# x\n");
    // Names are compared case-sensitively, so KEMB.json is not a manifest. Files under .venv are
    // skipped.
    write("KEMB.json", "{}\n");
    write(".venv/bin/tool.py", "x\n");
    EXPECT_EQ(source_version(root), "0");

    // A project kept below a build directory tracks nothing: the skip test sees the whole path.
    fs::create_directories(tmp / "build" / "proj");
    write_text_file(tmp / "build" / "proj" / "main.py", "print(1)\n");
    // The skip test sees the whole path, so a project under a build directory tracks nothing.
    EXPECT_EQ(source_version(tmp / "build" / "proj"), "0");
}

// With one file and h starting at 0, the mix reduces to 0 ^ ((0 << 6) + (0 >> 2) + 0x9E3779B9 + v)
// = 0x9E3779B9 + v. Here v is the XXH3 hash of "a.py:x = 1\n", and the sum wraps in 64 bits on
// both sides.
TEST_F(SourceVersionTest, OneFileHashesItsPathColonContentThenCombines) {
    write("a.py", "x = 1\n");
    const std::string entry = "a.py:x = 1\n";
    const uint64_t v = XXH3_64bits(entry.data(), entry.size());
    EXPECT_EQ(source_version(root), std::to_string(uint64_t{0x9E3779B9} + v));
}

TEST_F(SourceVersionTest, EverySpellingOfTheRootGivesTheSameVersion) {
    make_baseline();
    // native/app_link.py is a link, so its relative path comes from relative_path rather than from
    // cutting the root prefix, and both ways must agree across all spellings.
    fs::create_symlink(root / "src" / "app.py", root / "native" / "app_link.py");
    fs::create_symlink(root, tmp / "link");
    const std::string expected = source_version(root);
    // Trailing slash, ".", "src/..", a linked root and a path through "." each name the same
    // directory.
    for (const fs::path& spelling : {root / "", root / ".", root / "src" / "..", tmp / "link", tmp / "link" / "",
                                     tmp / "." / "proj"}) {
        SCOPED_TRACE(spelling.string());
        EXPECT_EQ(source_version(spelling), expected);
    }
}

TEST_F(SourceVersionTest, ChangesWhenATrackedFileChanges) {
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"one byte of a source", [&] { write("src/app.py", "def run():\n    pasS\n"); }},
        {"line endings only", [&] { write("main.py", "import app\r\n"); }},
        {"the manifest", [&] { write("kemb.json", "{ }\n"); }},
        {"the requirements", [&] { write("requirements.txt", "requests==2\n"); }},
        {"a rename", [&] { fs::rename(root / "src/app.py", root / "src/app2.py"); }},
        {"an empty new source", [&] { write("empty.py", ""); }},
        {"an upper-case extension", [&] { write("LOUD.PY", "x\n"); }},
        {"a header", [&] { write("native/core.h", "#pragma once\n"); }},
        {"a manifest in a subdirectory", [&] { write("sub/kemb.json", "{}\n"); }},
        {"requirements in a subdirectory", [&] { write("sub/requirements.txt", "\n"); }},
        {"a link to a source", [&] { fs::create_symlink(root / "main.py", root / "alias.py"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(root);
        make_baseline();
        const std::string before = source_version(root);
        // A nonzero baseline, and two equal calls in a row, make the inequality after the change
        // meaningful.
        ASSERT_NE(before, "0");
        EXPECT_EQ(source_version(root), before);
        // A rename changes the path part of the hashed text, an empty new source still adds
        // "path:", and a link to a source counts as a file of its own.
        c.change();
        EXPECT_NE(source_version(root), before);
    }
}

TEST_F(SourceVersionTest, IgnoresEverythingElse) {
    make_baseline();
    const std::string before = source_version(root);
    // The modification time alone is not hashed, so moving it two hours ahead changes nothing.
    fs::last_write_time(root / "main.py", fs::file_time_type::clock::now() + std::chrono::hours(2));
    write("flow.toml", "schema_version = 2\n");
    write("README.md", "# changed\n");
    write(".python-version", "3.13\n");
    write(".venv/lib/site.py", "x = 2\n");
    write("src/__pycache__/app.py", "changed\n");
    write("notes.txt", "changed\n");
    write("KEMB.json", "{}\n");
    write("data.json", "{}\n");
    write("build/gen.py", "x\n");
    write("cmake-build-debug/gen.cpp", "x\n");
    fs::create_directory(root / "linked_dir");
    // A directory link is not entered. The dangling link and the link to itself fail the
    // regular-file test and are skipped.
    fs::create_symlink(root / "src", root / "src_link");  // links to directories are not entered
    fs::create_symlink(root / "nowhere.py", root / "dangling.py");
    fs::create_symlink(root / "loop.py", root / "loop.py");
    EXPECT_EQ(source_version(root), before);
}

TEST_F(SourceVersionTest, UnreadableDirectoryShortensTheWalkUnreadableFileThrows) {
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not apply to root";
    write("main.py", "x\n");
    write("locked/inner.py", "y\n");
    // The walk cannot open the locked directory; that error ends the walk quietly, and the files
    // seen so far still give a version.
    fs::permissions(root / "locked", fs::perms::none);
    EXPECT_NO_THROW(source_version(root));

    fs::permissions(root / "locked", fs::perms::owner_all);
    // An unreadable tracked file, unlike a directory, throws with the file's path.
    fs::permissions(root / "locked" / "inner.py", fs::perms::none);
    try {
        source_version(root);
        FAIL() << "an unreadable tracked file must be reported";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Could not read " + (root / "locked" / "inner.py").string());
    }
}
