/*
 * Tests the dashboard's form actions: percent-decoding of form values, which relative paths count
 * as safe, how submitted text takes the line endings of the file it replaces, and what
 * handle_action returns or throws for posted requests. The ActionTest fixture gives each test its
 * own empty directory as options.root and removes it afterwards. Its post() builds a request with
 * only method, target and body set.
 */
#include "track/actions.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "cli/files.h"

namespace {
namespace fs = std::filesystem;

// Each pair is an input and its expected decoding. An escape needs two bytes after the percent
// sign to be decoded at all. Reading stops at the first non-hex byte, yet both bytes are consumed.
// Leading white space and a sign are accepted, and only the low 8 bits are kept.
TEST(DecodeFormValue, DecodesPlusAndEscapesTheWayTheCLibraryReadsHex) {
    const std::pair<std::string, std::string> cases[] = {
        {"feature%2Fx", "feature/x"},
        {"my+branch", "my branch"},
        {"%2B", "+"},
        {"a%0D%0Ab", "a\r\nb"},
        {"%e2%82%ac", "\xe2\x82\xac"},
        {"%4", "%4"},           // fewer than two bytes after %
        {"x%", "x%"},
        {"%41%", "A%"},
        {"%4g", "\x04"},        // reading stops at g, which is skipped all the same
        {"% f", "\x0f"},        // leading white space
        {"%-1", "\xff"},        // sign, low 8 bits
        {"%0x", std::string(1, '\0')},
        {"", ""},
    };
    for (const auto& [input, expected] : cases) EXPECT_EQ(decode_form_value(input), expected) << input;
}

// No number can be read from the two bytes after each percent sign, so decoding must throw a 400
// RequestError that mentions the percent escape. Returning normally is a failure.
TEST(DecodeFormValue, MalformedEscapeIsABadRequest) {
    for (const char* input : {"%zz", "a%g1", "%-z", "%  ", "%+z"}) {
        try {
            decode_form_value(input);
            ADD_FAILURE() << input;
        } catch (const RequestError& error) {
            EXPECT_EQ(error.status, 400);
            EXPECT_NE(std::string(error.what()).find("percent escape"), std::string::npos);
        }
    }
}

// Only whole ".." elements and a leading slash are refused, so "..x" and "x.." pass, and so does
// the empty path.
TEST(IsSafeRelativePath, RefusesRootsAndParentElements) {
    const std::pair<std::string, bool> cases[] = {
        {"app.py", true},   {"./x", true},        {"", true},          {"sub/dir/x.py", true},
        {"..x", true},      {"x..", true},        {"../x", false},     {"/etc/x", false},
        {"sub/../x", false}, {"sub/..", false},   {"..", false},
    };
    for (const auto& [path, safe] : cases) EXPECT_EQ(is_safe_relative_path(path), safe) << path;
}

TEST(LineEndings, BrowserCrLfBecomesLfUnlessTheFileAlreadyUsesCr) {
    EXPECT_EQ(text_with_line_endings_of("a\r\nb\r\n", "old\n"), "a\nb\n");
    // Only CR LF pairs are rewritten; a lone CR stays, and an empty replaced file holds no
    // carriage return.
    EXPECT_EQ(text_with_line_endings_of("a\r\nb\rc", ""), "a\nb\rc");
    EXPECT_EQ(text_with_line_endings_of("a\r\nb\r\n", "old\r\n"), "a\r\nb\r\n");
}

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The pid and test name keep directories of parallel runs and of separate tests apart.
        // remove_all clears anything left under the same name.
        root = fs::temp_directory_path() / ("kemb-actions-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root);
        options.root = root;
    }
    void TearDown() override { fs::remove_all(root); }
    std::string post(const std::string& target, const std::string& body) {
        HttpRequest request;
        request.method = "POST";
        request.target = target;
        request.body = body;
        return handle_action(options, request);
    }
    fs::path root;
    TrackOptions options;
};

// A GET yields the empty string even for a git target. Unknown targets, a query string, an empty
// or dash-led branch, and a save missing a field all get the same message. The final is_empty
// proves nothing was written.
TEST_F(ActionTest, OnlyPostsAreActionsAndUnknownOrIncompleteOnesRunNothing) {
    HttpRequest get;
    get.method = "GET";
    get.target = "/git/abort";
    EXPECT_EQ(handle_action(options, get), "");
    const std::pair<std::string, std::string> not_understood[] = {
        {"/git/push", "branch=main"},    {"/git/checkout?x=1", "branch=main"}, {"/git/checkout", ""},
        {"/git/checkout", "branch="},    {"/git/merge", "branch=-n"},          {"/git/branch", "branch=--orphan"},
        {"/file/save", "path=a.txt"},    {"/file/save", "content=x"},          {"/file/save", "pathcontent"},
    };
    for (const auto& [target, body] : not_understood) EXPECT_EQ(post(target, body), "Action was not understood.") << target;
    EXPECT_EQ(post("/git/commit", "message="), "Commit was not created because the message was empty.");
    EXPECT_EQ(post("/git/commit", "other=x"), "Commit was not created because the message was empty.");
    EXPECT_TRUE(fs::is_empty(root));
}

// The same CR LF content is saved as LF into the LF file and kept as CR LF in the CR LF file. A
// "./" prefix with empty content creates an empty file.
TEST_F(ActionTest, SaveWritesSafePathsKeepingLineEndingsAndRefusesOthers) {
    write_text_file(root / "lf.txt", "<<<<<<<\n");
    write_text_file(root / "crlf.txt", "<<<<<<<\r\n");
    EXPECT_EQ(post("/file/save", "path=lf.txt&content=a%0D%0Ab%0D%0A"), "Saved resolved file.");
    EXPECT_EQ(read_text_file(root / "lf.txt"), "a\nb\n");
    EXPECT_EQ(post("/file/save", "path=crlf.txt&content=a%0D%0Ab%0D%0A"), "Saved resolved file.");
    EXPECT_EQ(read_text_file(root / "crlf.txt"), "a\r\nb\r\n");
    EXPECT_EQ(post("/file/save", "path=.%2Fnew.txt&content="), "Saved resolved file.");
    EXPECT_EQ(read_text_file(root / "new.txt"), "");

    // The third path starts at an existing file and climbs out anyway, so refusal comes from its
    // ".." elements alone. The exists check confirms nothing landed beside root.
    for (const char* body : {"path=..%2Fx&content=y", "path=%2Ftmp%2Fx&content=y", "path=lf.txt%2F..%2F..%2Fx&content=y"})
        EXPECT_EQ(post("/file/save", body), "Refused unsafe file path.") << body;
    EXPECT_FALSE(fs::exists(root.parent_path() / "x"));
}

// Failed writes, including the empty path that names root itself, surface as std::runtime_error. A
// bad escape throws RequestError before any action runs.
TEST_F(ActionTest, SaveIntoAMissingDirectoryOrTheRootItselfThrows) {
    EXPECT_THROW(post("/file/save", "path=missing%2Fa.txt&content=x"), std::runtime_error);
    EXPECT_THROW(post("/file/save", "path=&content=x"), std::runtime_error);
    EXPECT_THROW(post("/git/checkout", "branch=%zz"), RequestError);
}
}  // namespace
