/*
 * Tests quoting both as exact strings and by letting a real shell print quoted text back. Also
 * checks output capture, the mapping of wait statuses, command lookup and the directory prefix
 * against what the shell actually does.
 */
#include "cli/shell.h"

#include <gtest/gtest.h>

TEST(Shell, QuoteWrapsInSingleQuotes) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"it's", "'it'\\''s'"},
        {"", "''"},
        {"$HOME `x` \\ \"q\"\nnext", "'$HOME `x` \\ \"q\"\nnext'"},
        {"''", "''\\'''\\'''"},
    };
    // The streamed input names the failing case in the test report.
    for (const Case& c : cases) EXPECT_EQ(shell_quote(c.in), c.out) << c.in;
}

TEST(Shell, QuotedTextReachesTheShellUnchanged) {
    const std::string hostile = "a'b \"c\" $d `e` \\f\n;g|h";
    // printf %s prints its argument with no added line feed, so the output must match every byte,
    // quotes, backticks and newline included.
    EXPECT_EQ(capture_output("printf %s " + shell_quote(hostile)), hostile);
}

TEST(Shell, CaptureOutputKeepsRawOutputAndNeverFails) {
    EXPECT_EQ(capture_output("printf 'a\\nb\\n'"), "a\nb\n");
    EXPECT_EQ(capture_output("true"), "");
    EXPECT_EQ(capture_output("no-such-program-kemb 2>/dev/null"), "");
    std::string long_line(100000, 'x');
    EXPECT_EQ(capture_output("head -c 100000 /dev/zero | tr '\\0' x"), long_line);
}

TEST(Shell, ExitStatusMapsExitsAndSignals) {
    EXPECT_EQ(exit_status_of(run_shell("exit 0")), 0);
    EXPECT_EQ(exit_status_of(run_shell("exit 3")), 3);
    // The shell kills itself with SIGTERM, signal 15, so 128 + 15 = 143; SIGINT, signal 2, gives
    // 130.
    EXPECT_EQ(exit_status_of(run_shell("kill -TERM $$")), 143);
    EXPECT_EQ(exit_status_of(run_shell("kill -INT $$")), 130);
    EXPECT_EQ(exit_status_of(-1), 1);
}

TEST(Shell, CommandExistsAndInDirectory) {
    EXPECT_TRUE(command_exists("sh"));
    EXPECT_FALSE(command_exists("no-such-program-kemb"));
    // Quoting turns "sh; true" into one name to look up, so true never runs as a second command.
    EXPECT_FALSE(command_exists("sh; true"));
    EXPECT_EQ(in_directory("/tmp/it's", "pwd"), "cd '/tmp/it'\\''s' && pwd");
    EXPECT_EQ(capture_output(in_directory("/", "pwd")), "/\n");
    // When cd fails, && stops echo, so nothing is captured.
    EXPECT_EQ(capture_output(in_directory("/no/such/dir", "echo ran") + " 2>/dev/null"), "");
}
