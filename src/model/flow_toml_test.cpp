/*
 * Tests the flow.toml writer at two levels. Rendering and escaping are compared with exact
 * expected text and then reparsed with toml++, so the output must be both byte-exact and valid
 * TOML. File writing runs in a fresh temporary directory that the FlowTomlFile fixture creates and
 * removes. The rendering tests pass an explicit version string. The file tests go through
 * write_flow_model, which takes the version from the directory itself; with no tracked sources
 * there, that version is "0".
 */
#include "model/flow_toml.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <toml++/toml.h>

#include "cli/files.h"

namespace fs = std::filesystem;

namespace {
// The model behind the reference file: one package, and a four-line main.py
// ("import requests", "", "def main():", "    print(\"hi\")").
ProjectModel example_model() {
    ProjectModel model;
    model.python = "3.12";
    model.packages.push_back({"requests", ""});

    // The reference text has no [[files]] table for README.md, so this entry checks that a file
    // with insights but no imports or components is left out.
    FileInsight readme;
    readme.path = "README.md";
    readme.role = "Markdown documentation";
    readme.overview = "Documentation.";
    readme.insights = {"has insights but no imports or components"};
    model.files.push_back(readme);

    FileInsight main_py;
    main_py.path = "main.py";
    main_py.role = "Python module or script";
    main_py.overview = "Main executable script. Read this first to understand startup and top-level runtime flow.";
    main_py.imports = {"import requests"};
    // The reference text has no content key, so a file's content is kept in the model but not
    // written.
    main_py.content = "import requests\n\ndef main():\n    print(\"hi\")\n";
    Component main_fn;
    main_fn.kind = "def";
    main_fn.name = "main";
    main_fn.start_line = 3;
    main_fn.end_line = 4;
    main_fn.signature = "def main():";
    main_fn.explanation =
        "Application entry point main coordinates startup and top-level execution. It reports runtime information.";
    main_fn.stage = "Entry";
    main_fn.inputs = {"No arguments"};
    main_fn.output = "No direct return value";
    main_fn.side_effects = {"Writes logs"};
    main_fn.calls = {"print"};
    main_fn.source = "def main():\n    print(\"hi\")\n";
    main_fn.lines = {{3, "def main():", "Defines a callable function or method."},
                     {4, "print(\"hi\")", "Reports runtime information to the terminal."}};
    main_py.components.push_back(main_fn);
    model.files.push_back(main_py);
    return model;
}

// The expected rendering: the four header keys, then one [[packages]] table per package, then each
// kept file with its nested components and lines. Every table ends with one blank line, so the
// text ends with a blank line too. An empty package version is still written as version = "".
constexpr std::string_view example_text = R"toml(schema_version = 1
project = "python-project"
python = "3.12"
source_version = "1718000000"

[[packages]]
name = "requests"
version = ""

[[files]]
path = "main.py"
role = "Python module or script"
overview = "Main executable script. Read this first to understand startup and top-level runtime flow."
imports = ["import requests"]
insights = []
warnings = []

[[files.components]]
kind = "def"
name = "main"
start_line = 3
end_line = 4
signature = "def main():"
explanation = "Application entry point main coordinates startup and top-level execution. It reports runtime information."
stage = "Entry"
inputs = ["No arguments"]
output = "No direct return value"
side_effects = ["Writes logs"]
calls = ["print"]
source = "def main():\n    print(\"hi\")\n"

[[files.components.lines]]
number = 3
code = "def main():"
explanation = "Defines a callable function or method."

[[files.components.lines]]
number = 4
code = "print(\"hi\")"
explanation = "Reports runtime information to the terminal."

)toml";

// On a parse error this records a non-fatal failure showing the text and returns an empty table,
// so later lookups fall back to their value_or defaults and the test keeps going.
toml::table parse_or_fail(const std::string& text) {
    try {
        return toml::parse(text);
    } catch (const toml::parse_error& error) {
        ADD_FAILURE() << "not valid TOML: " << error.description() << "\n" << text;
        return {};
    }
}

class FlowTomlFile : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so afterwards pattern holds the name of the
        // directory it created. The ASSERT in SetUp stops the test before it uses an empty root.
        char pattern[] = "/tmp/kemb-flow-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        // Owner permissions are added back before removal because one test leaves root read-only.
        // Both calls take an error code, so TearDown never throws.
        fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root, ignored);
    }
    fs::path root;
};
}  // namespace

TEST(FlowToml, ReproducesTheReferenceFile) {
    // A fixed version string keeps the source_version line in the header independent of any
    // directory.
    const std::string text = render_flow_model(example_model(), "1718000000");
    EXPECT_EQ(text, example_text);
    // Reparsing shows that the escaped \n and \" in source decode back to the original text.
    toml::table parsed = parse_or_fail(text);
    EXPECT_EQ(parsed["files"][0]["components"][0]["source"].value_or(std::string()),
              "def main():\n    print(\"hi\")\n");
    EXPECT_EQ(parsed["files"][0]["components"][0]["lines"][1]["number"].value_or(0), 4);
}

TEST(FlowToml, EmptyModelIsTheHeaderAndOneBlankLine) {
    // An empty name overrides the default project name, so the header carries project = "".
    ProjectModel model;
    model.name = "";
    FileInsight plain;  // neither imports nor components: left out
    plain.path = "notes.py";
    plain.warnings = {"a warning"};
    model.files.push_back(plain);
    const std::string text = render_flow_model(model, "0");
    // A file with only warnings still gets no [[files]] table, so the text is the header plus the
    // blank line after it.
    EXPECT_EQ(text, "schema_version = 1\nproject = \"\"\npython = \"\"\nsource_version = \"0\"\n\n");
    parse_or_fail(text);
}

TEST(FlowToml, EscapesEachByteClass) {
    struct Case {
        std::string_view input;
        std::string_view written;
    };
    // Each case pairs an input with its exact escaped bytes. For example, "\xe2\x82x" is a
    // three-byte sequence cut short: each of its two bytes becomes its own U+FFFD, and the x
    // stays. The string_view of length 9 also takes in the literal's terminating NUL, which is
    // dropped like the embedded one.
    const Case cases[] = {
        {"a\tb\"c\\d", "a\\tb\\\"c\\\\d"},
        {"line\nnext\r\n", "line\\nnext\\r\\n"},
        {std::string_view("x\0y\vz\f\x1b!", 9), "xyz!"},   // other control bytes dropped
        {"del\x7f", "del\\u007F"},                          // DEL is not allowed raw in TOML
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},  // valid UTF-8 kept
        {"Latin-1 caf\xe9!", "Latin-1 caf\xef\xbf\xbd!"},   // stray byte replaced
        {"\xc3", "\xef\xbf\xbd"},                           // truncated at the end
        {"\xe2\x82x", "\xef\xbf\xbd\xef\xbf\xbdx"},         // truncated inside: each byte replaced
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},           // overlong
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // surrogate
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // above U+10FFFF
        {"\xbf", "\xef\xbf\xbd"},                           // lone continuation byte
        {"", ""},
    };
    for (const Case& c : cases) {
        // Prints the input so that a failing case can be told apart from the others.
        SCOPED_TRACE(testing::PrintToString(std::string(c.input)));
        EXPECT_EQ(toml_escape(c.input), c.written);
        // Wrapping the escaped text in a key assignment checks that a real TOML parser accepts
        // each form, including the replacement characters, because TOML strings must be valid
        // UTF-8.
        toml::table parsed = parse_or_fail("v = \"" + toml_escape(c.input) + "\"\n");
        EXPECT_TRUE(parsed["v"].is_string());
    }
}

TEST(FlowToml, StringArrays) {
    // An empty list gives [] with no inner space. Items are joined by ", " and each item is
    // escaped like any other string.
    EXPECT_EQ(toml_string_array({}), "[]");
    EXPECT_EQ(toml_string_array({"a", "b\"c"}), "[\"a\", \"b\\\"c\"]");
}

TEST(FlowToml, HostileTextsStillParseAndRoundTrip) {
    ProjectModel model = example_model();
    model.name = "na\"me\\ \x7f\x01";
    // files[1] is main.py. Because README.md is left out of the text, this file is files[0] once
    // parsed, and its Latin-1 byte reads back as U+FFFD.
    model.files[1].path = "caf\xe9.py";  // a Latin-1 file name
    model.files[1].components[0].source = "def main():\r\n    print(\"hi\")\r\n";
    // A negative line number is written as a plain TOML integer and reads back as -1.
    model.files[1].components[0].start_line = -1;
    const std::string text = render_flow_model(model, "42");
    EXPECT_NE(text.find("source = \"def main():\\r\\n    print(\\\"hi\\\")\\r\\n\"\n"), std::string::npos);
    toml::table parsed = parse_or_fail(text);
    EXPECT_EQ(parsed["project"].value_or(std::string()), "na\"me\\ \x7f");
    EXPECT_EQ(parsed["files"][0]["path"].value_or(std::string()), "caf\xef\xbf\xbd.py");
    EXPECT_EQ(parsed["files"][0]["components"][0]["start_line"].value_or(0), -1);
}

TEST_F(FlowTomlFile, WritesOnlyWhenTheTextChanges) {
    ProjectModel model = example_model();
    const fs::path target = root / "flow.toml";
    write_flow_model(root, model);
    const std::string first = read_text_file(target);
    // No tracked sources exist in this directory, so the version is "0".
    EXPECT_EQ(first, render_flow_model(model, "0"));

    // The stamp is one hour in the past. A rewrite would move the modification time to now, so an
    // unchanged stamp shows the file was not touched.
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(target, stamp);
    write_flow_model(root, model);
    EXPECT_EQ(fs::last_write_time(target), stamp) << "an unchanged text must not touch the file";

    // Same size, one byte different: rewritten.
    std::string edited = first;
    // Replaces the leading 's' of schema_version, keeping the size, so a size check alone could
    // not see the change.
    edited[0] = 'S';
    write_text_file(target, edited);
    fs::last_write_time(target, stamp);
    write_flow_model(root, model);
    EXPECT_EQ(read_text_file(target), first);

    // Longer and shorter files: rewritten.
    write_text_file(target, first + "extra");
    write_flow_model(root, model);
    EXPECT_EQ(read_text_file(target), first);
    write_text_file(target, first.substr(0, first.size() / 2));
    write_flow_model(root, model);
    EXPECT_EQ(read_text_file(target), first);
}

TEST_F(FlowTomlFile, ComparisonHandlesFilesLargerThanOneReadBuffer) {
    // The differing byte at 150000 lies far from the start of this 200000-byte file, so the
    // comparison must keep reading past its first piece.
    std::string big(200000, 'x');
    write_text_file(root / "big", big);
    EXPECT_TRUE(file_holds_text(root / "big", big));
    std::string other = big;
    other[150000] = 'y';
    EXPECT_FALSE(file_holds_text(root / "big", other));
    // A missing file is false even against empty text: a file that does not exist is not the same
    // as an empty one.
    EXPECT_FALSE(file_holds_text(root / "missing", ""));
}

TEST_F(FlowTomlFile, UnreadableOrUnwritableTargetThrowsWithThePath) {
    const fs::path target = root / "flow.toml";
    // A directory at the target path fails at the read step, so the message starts with "Could not
    // read ".
    fs::create_directory(target);
    try {
        write_flow_model(root, ProjectModel{});
        FAIL() << "a directory named flow.toml must be refused";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "Could not read " + target.string());
    }
    fs::remove(target);

    ::mkfifo(target.c_str(), 0644);  // must neither hang nor be written
    // Only the exception type is checked here, not the message.
    EXPECT_THROW(write_flow_model(root, ProjectModel{}), std::runtime_error);
    fs::remove(target);

    // Permission checks do not stop the root user, so this part runs only for other users.
    if (::geteuid() != 0) {
        // With read and execute only, the directory can still be searched and flow.toml is absent,
        // so the read step finds nothing and the write fails. TearDown restores the permissions.
        fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
        try {
            write_flow_model(root, ProjectModel{});
            FAIL() << "a read-only directory must be refused";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Could not write " + target.string());
        }
    }
}
