/*
 * Tests take_git_snapshot against real repositories built in a temporary directory. HOME points at
 * an empty directory and system config is disabled, so the user's git settings cannot change the
 * output. The fixture saves PATH and HOME and restores them in TearDown, because one test puts a
 * fake git first on PATH. sh runs setup commands with their output discarded and fails the test on
 * a nonzero exit. commit gives each commit a fixed date, so the order of the log is fixed.
 */
#include "model/git_snapshot.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "cli/files.h"
#include "cli/shell.h"
#include "cli/text.h"

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {
class GitSnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kemb-git-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        tmp = pattern;
        root = tmp / "proj";
        fs::create_directories(root);
        fs::create_directories(tmp / "home");
        saved_path = std::getenv("PATH");
        // HOME may be unset, in which case the empty string is saved and later set back.
        saved_home = std::getenv("HOME") ? std::getenv("HOME") : "";
        ::setenv("HOME", (tmp / "home").c_str(), 1);
        ::setenv("GIT_CONFIG_NOSYSTEM", "1", 1);
        ::setenv("GIT_AUTHOR_NAME", "kemb test", 1);
        ::setenv("GIT_AUTHOR_EMAIL", "test@example.invalid", 1);
        ::setenv("GIT_COMMITTER_NAME", "kemb test", 1);
        ::setenv("GIT_COMMITTER_EMAIL", "test@example.invalid", 1);
    }
    void TearDown() override {
        ::setenv("PATH", saved_path.c_str(), 1);
        ::setenv("HOME", saved_home.c_str(), 1);
        fs::remove_all(tmp);
    }

    // Runs a shell line in the project (or `dir`) and insists it succeeds.
    void sh(const std::string& line, const fs::path& dir = {}) {
        const std::string full = in_directory(dir.empty() ? root : dir, line) + " >/dev/null 2>&1";
        ASSERT_EQ(std::system(full.c_str()), 0) << line;
    }
    void write(const std::string& name, const std::string& text) { write_text_file(root / name, text); }
    // Commits get increasing dates, so log order never depends on the clock.
    void commit(const std::string& message) {
        // The counter is incremented before use, so the first commit is dated @1700000060 +0000
        // and the second @1700000120 +0000, sixty seconds apart.
        const std::string date = "@" + std::to_string(1700000000 + 60 * ++commits) + " +0000";
        sh("git add -A && GIT_COMMITTER_DATE=" + shell_quote(date) + " GIT_AUTHOR_DATE=" + shell_quote(date) +
           " git commit -q -m " + shell_quote(message));
    }

    fs::path tmp;
    fs::path root;
    std::string saved_path;
    std::string saved_home;
    int commits = 0;
};
}  // namespace

TEST_F(GitSnapshotTest, NoRepositoryOrNoGitRunsNothing) {
    // A fake git that logs its calls shows whether any command ran.
    fs::create_directories(tmp / "bin");
    // The fake git appends its arguments to the calls file, one line per run, so the mere
    // existence of that file shows whether any command ran.
    write_text_file(tmp / "bin" / "git", "#!/bin/sh\necho \"$@\" >> " + shell_quote((tmp / "calls").string()) + "\n");
    fs::permissions(tmp / "bin" / "git", fs::perms::owner_all);
    ::setenv("PATH", (tmp / "bin").c_str(), 1);

    // Without a .git entry the snapshot returns before running git at all.
    GitSnapshot none = take_git_snapshot(root);
    EXPECT_FALSE(none.is_repo);
    EXPECT_FALSE(fs::exists(tmp / "calls"));

    // An empty .git directory is enough to count as a repository. The fake git prints nothing, so
    // every list stays empty.
    fs::create_directory(root / ".git");
    GitSnapshot fake = take_git_snapshot(root);
    EXPECT_TRUE(fake.is_repo);
    EXPECT_THAT(fake.branches, IsEmpty());
    // Every snapshot command is read-only and says so to git.
    const std::string calls = read_text_file(tmp / "calls");
    // The five calls are the current branch, the branch list, the short status and the two logs.
    // The 2>/dev/null redirections are handled by the shell and never reach git's arguments.
    ASSERT_EQ(split_lines(calls).size(), 5u) << calls;
    for (std::string_view call : split_lines(calls)) EXPECT_TRUE(call.starts_with("--no-optional-locks ")) << call;

    // PATH now names only the emptied bin directory, so the git lookup fails and no repository is
    // reported even though .git exists.
    fs::remove(tmp / "bin" / "git");  // a repository, but no git program
    GitSnapshot without_git = take_git_snapshot(root);
    EXPECT_FALSE(without_git.is_repo);
    EXPECT_TRUE(without_git.graph.empty());
}

// Before the first commit, the current branch is already "main", but no refs exist, so the branch
// list and both logs are empty.
TEST_F(GitSnapshotTest, RepositoryWithoutCommits) {
    sh("git init -q -b main");
    write("app.py", "print(1)\n");
    GitSnapshot snapshot = take_git_snapshot(root);
    EXPECT_TRUE(snapshot.is_repo);
    EXPECT_EQ(snapshot.branch, "main");
    EXPECT_THAT(snapshot.branches, IsEmpty());
    EXPECT_THAT(snapshot.commits, IsEmpty());
    EXPECT_EQ(snapshot.graph, "");
    EXPECT_THAT(snapshot.status, ElementsAre("?? app.py"));
    EXPECT_THAT(snapshot.conflicts, IsEmpty());
}

TEST_F(GitSnapshotTest, BranchesCommitsAndALinkedWorktree) {
    sh("git init -q -b main");
    write("app.py", "a\n");
    commit("first");
    sh("git branch zeta && git branch alpha");
    write("app.py", "b\n");
    commit("second");
    sh("git worktree add -q ../wt zeta");

    GitSnapshot snapshot = take_git_snapshot(root);
    EXPECT_EQ(snapshot.branch, "main");
    // Git lists branches sorted by name, whatever order they were created in.
    EXPECT_THAT(snapshot.branches, ElementsAre("alpha", "main", "zeta"));
    ASSERT_EQ(snapshot.commits.size(), 2u);
    EXPECT_THAT(snapshot.commits[0], ::testing::HasSubstr("second"));
    EXPECT_THAT(snapshot.commits[1], ::testing::HasSubstr("first"));
    EXPECT_TRUE(snapshot.graph.starts_with("* ")) << snapshot.graph;
    // The graph is the raw git output, so it keeps its trailing newline; the commit lines are
    // trimmed.
    EXPECT_TRUE(snapshot.graph.ends_with("first\n")) << snapshot.graph;  // untrimmed
    EXPECT_THAT(snapshot.status, IsEmpty());

    // The worktree has a .git file, not a directory.
    ASSERT_TRUE(fs::is_regular_file(tmp / "wt" / ".git"));
    // exists() also accepts the .git file of a linked worktree, so that worktree counts as a
    // repository on its own branch.
    GitSnapshot linked = take_git_snapshot(tmp / "wt");
    EXPECT_TRUE(linked.is_repo);
    EXPECT_EQ(linked.branch, "zeta");
}

TEST_F(GitSnapshotTest, MergeConflictsAreListedWithGitsQuoting) {
    sh("git init -q -b main");
    write("app.py", "base\n");
    write("my app.py", "base\n");
    write("gone.py", "base\n");
    write("other.py", "base\n");
    commit("base");
    sh("git checkout -q -b feature");
    write("app.py", "feature\n");
    write("my app.py", "feature\n");
    write("both.py", "feature\n");
    fs::remove(root / "gone.py");
    commit("feature side");
    sh("git checkout -q main");
    write("app.py", "main\n");
    write("my app.py", "main\n");
    write("both.py", "main\n");
    write("gone.py", "main\n");
    commit("main side");
    // The merge is expected to fail with conflicts, so its exit status is not checked.
    std::system(in_directory(root, "git merge -q feature >/dev/null 2>&1").c_str());  // fails: conflicts
    write("other.py", "changed\n");
    write("new file.py", "\n");

    GitSnapshot snapshot = take_git_snapshot(root);
    // Git quotes a path that contains a space. The unstaged change " M other.py" loses its leading
    // space to trimming.
    EXPECT_THAT(snapshot.status, ElementsAre("UU app.py", "AA both.py", "UD gone.py", "UU \"my app.py\"",
                                             "M other.py", "?? \"new file.py\""));
    // Conflict paths are taken as printed after the code, so the quotes around "my app.py" stay.
    EXPECT_THAT(snapshot.conflicts, ElementsAre("app.py", "both.py", "gone.py", "\"my app.py\""));
}

TEST_F(GitSnapshotTest, LeavesTheIndexAlone) {
    sh("git init -q -b main");
    write("app.py", "a\n");
    commit("first");
    // Stale stat data in the index: a plain `git status` would refresh and rewrite it.
    const auto old_stamp = fs::last_write_time(root / ".git" / "index") - std::chrono::hours(1);
    fs::last_write_time(root / ".git" / "index", old_stamp);
    fs::last_write_time(root / "app.py", fs::file_time_type::clock::now() + std::chrono::hours(1));
    const std::string index_before = read_text_file(root / ".git" / "index");

    take_git_snapshot(root);
    // Checking both the time stamp and the bytes shows the index was neither refreshed nor
    // rewritten.
    EXPECT_EQ(fs::last_write_time(root / ".git" / "index"), old_stamp);
    EXPECT_EQ(read_text_file(root / ".git" / "index"), index_before);
}
