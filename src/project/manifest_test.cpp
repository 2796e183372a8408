/*
 * Tests the manifest writer and reader against each other. They cover the exact rendered layout,
 * lossless round trips for awkward strings and every byte value, and escaping of control bytes.
 * They also check how the reader treats hand-edited or malformed text, and inputs built to make a
 * rescanning reader slow.
 */
#include "project/manifest.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// One pinned package and one without a version, so the layout test shows an empty version as a
// pair of quotes.
ProjectManifest demo() {
    ProjectManifest m;
    m.name = "demo";
    m.python = "3.12.1";
    m.packages = {{"requests", "2.31.0"}, {"numpy", ""}};
    return m;
}

void expect_same(const ProjectManifest& a, const ProjectManifest& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.python, b.python);
    // ASSERT ends this helper when the counts differ, before the loop could index past the shorter
    // vector.
    ASSERT_EQ(a.packages.size(), b.packages.size());
    for (size_t i = 0; i < a.packages.size(); ++i) {
        EXPECT_EQ(a.packages[i].name, b.packages[i].name) << i;
        EXPECT_EQ(a.packages[i].version, b.packages[i].version) << i;
    }
}
}  // namespace

TEST(Manifest, RendersTheFixedLayout) {
    EXPECT_EQ(render_manifest(demo()),
              "{\n"
              "  \"name\": \"demo\",\n"
              "  \"python\": \"3.12.1\",\n"
              "  \"packages\": [\n"
              "    { \"name\": \"requests\", \"version\": \"2.31.0\" },\n"
              "    { \"name\": \"numpy\", \"version\": \"\" }\n"
              "  ]\n"
              "}\n");
    ProjectManifest empty;
    EXPECT_EQ(render_manifest(empty),
              "{\n  \"name\": \"python-project\",\n  \"python\": \"\",\n  \"packages\": [\n  ]\n}\n");
}

TEST(Manifest, RoundTripIsLosslessForEveryByte) {
    std::string all;
    // Bytes 1 to 255 in one string; byte 0 is covered by the next test.
    for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
    const std::string tricky[] = {"a\"b", "back\\slash", "tab\there", "line\nfeed", "cr\rlf",
                                  "\\\"", "ends with \\", "\"", all};
    for (const std::string& value : tricky) {
        ProjectManifest m;
        m.name = value;
        m.python = value;
        // The same value goes through every field, including as a package name beside an empty
        // version.
        m.packages = {{value, value}, {"plain", value}, {value + "x", ""}};
        SCOPED_TRACE(value);
        expect_same(parse_manifest(render_manifest(m)), m);
    }
}

TEST(Manifest, EscapesControlBytesSoTheFileStaysJson) {
    EXPECT_EQ(json_escape(std::string("a\x01\x1f\x7f\t\n\r\"\\", 9)), "a\\u0001\\u001F\x7f\\t\\n\\r\\\"\\\\");
    ProjectManifest m;
    m.name = std::string("x\0y", 3);
    EXPECT_EQ(parse_manifest(render_manifest(m)).name, m.name);
}

TEST(Manifest, ReaderTakesWhatItsThreeSearchesFind) {
    struct Case {
        const char* text;
        const char* name;
        const char* python;
        std::vector<PackageSpec> packages;
    };
    const Case cases[] = {
        // no top-level name: the first package's name is the first "name" key
        {R"({"python": "3.11", "packages": [ { "name": "flask", "version": "3.0" } ]})", "flask", "3.11",
         {{"flask", "3.0"}}},
        // whitespace, line feeds included, between every token
        {"{\"name\"\n:\n\"p\", \"packages\": [{\n\"name\" :  \"a\" ,\n \"version\":\"1\"\n}]}", "p", "",
         {{"a", "1"}}},
        // version before name, extra keys, an empty name: skipped
        {R"({"name": "p", "packages": [ { "version": "1", "name": "a" }, { "name": "b", "version": "2", "x": "y" },
           { "name": "", "version": "3" }, { "name": "c", "version": "" } ]})",
         "p", "", {{"c", ""}}},
        // nothing recognisable: the defaults
        {"not json at all", "python-project", "", {}},
        {"", "python-project", "", {}},
        // an unterminated value is not a match
        {R"({"name": "p", "python": "3.1)", "p", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ProjectManifest m = parse_manifest(c.text);
        EXPECT_EQ(m.name, c.name);
        EXPECT_EQ(m.python, c.python);
        // name and python were checked just above, so they are copied from the result and only
        // packages is compared against the case.
        ProjectManifest want;
        want.name = m.name;
        want.python = m.python;
        want.packages = c.packages;
        expect_same(m, want);
    }
}

TEST(Manifest, HostileHandEditsReadInLinearTime) {
    // Many near-miss package entries; every attempt must cost constant time.
    std::string text;
    // Each repetition is `{ "name": "a\\`; the escaped backslash leaves the next quote free to
    // close the value, so every package attempt fails at the missing comma a few bytes on.
    for (int i = 0; i < 200000; ++i) text += "{ \"name\": \"a\\\\";
    ProjectManifest m = parse_manifest(text);
    // The first value is a, the escaped backslash and `{ ` up to the quote opening the next key,
    // which unescapes to a\{ followed by a space.
    EXPECT_EQ(m.name, "a\\{ ");
    EXPECT_TRUE(m.packages.empty());
    // A megabyte of spaces sits between the key and a colon with no value after it. skip_space
    // crosses the run in one lookup, the value match fails, and the name keeps its default.
    std::string spaces = "{\"name\"" + std::string(1 << 20, ' ') + ":";
    EXPECT_EQ(parse_manifest(spaces).name, "python-project");
}
