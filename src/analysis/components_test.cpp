#include "analysis/components.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/text.h"

namespace {
struct Range {
    std::string name;
    int32_t start, end;
    bool operator==(const Range&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Range& r) {
    return out << r.name << ' ' << r.start << '-' << r.end;
}

std::vector<Range> ranges_of(std::string_view text) {
    std::vector<std::string_view> lines = split_lines(text);
    std::vector<Range> ranges;
    for (const DefinitionHeader& header : find_definition_headers(lines))
        ranges.push_back({header.name, header.start_line, component_end_line(lines, header)});
    return ranges;
}
}  // namespace

TEST(Components, IndentationWidth) {
    struct Case {
        std::string_view line;
        int32_t width;
    };
    const Case cases[] = {{"def f():", 0}, {"    x", 4}, {"\tx", 4}, {" \t x", 6}, {"\f  x", 0},
                          {"\r", 0},       {"   ", 3},   {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(indentation_width(c.line), c.width) << '[' << c.line << ']';
}

TEST(Components, EndLinesFollowIndentation) {
    struct Case {
        std::string_view name;
        std::string_view text;
        std::vector<Range> ranges;
    };
    const Case cases[] = {
        {"blank line stays with the body", "def a():\n    x = 1\n\ndef b():\n    pass\n", {{"a", 1, 3}, {"b", 4, 5}}},
        {"class holds its methods",
         "class C:\n    def m(self):\n        pass\n\n    def n(self):\n        pass\nx = C()\n",
         {{"C", 1, 6}, {"m", 2, 4}, {"n", 5, 6}}},
        {"decorator ends the previous method",
         "class C:\n    def m(self):\n        pass\n    @property\n    def n(self):\n        return 1\n",
         {{"C", 1, 6}, {"m", 2, 3}, {"n", 5, 6}}},
        {"column-0 docstring line ends the function",
         "def f():\n    s = '''\ntext\n'''\n    return s\n", {{"f", 1, 2}}},
        {"comment lines never end a definition", "def f():\n    x = 1\n# note\n  # deeper\nx = 2\n", {{"f", 1, 4}}},
        {"tab header, four-space body", "\tdef f():\n    body()\n", {{"f", 1, 1}}},
        {"header on the last line", "x = 1\ndef last():", {{"last", 2, 2}}},
        {"body runs to the end of the file", "def f():\n    a\n    b\n\n", {{"f", 1, 4}}},
        {"header inside a string still counts", "doc = '''\ndef fake(x):\n'''\n", {{"fake", 2, 2}}},
        {"carriage-return line ends a body", "def f():\r\n    x\r\n\r\ny\r\n", {{"f", 1, 3}}},
    };
    for (const Case& c : cases) EXPECT_EQ(ranges_of(c.text), c.ranges) << c.name;
}

TEST(Components, SourceKeepsCarriageReturns) {
    std::vector<std::string_view> lines = split_lines("a\r\nb\r\nc\r\n");
    EXPECT_EQ(component_source(lines, 2, 3), "b\r\nc\r\n");
    EXPECT_EQ(component_source(lines, 3, 3), "c\r\n");
}

TEST(Components, CallsInOrderOfFirstAppearance) {
    struct Case {
        std::string_view name;
        std::string_view source;
        std::string_view own;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"keywords skipped, own name removed", "def f(p):\n    self.load(p)\n    if (p):\n        print(x)\n", "f",
         {"self.load", "print"}},
        {"recursion", "def fact(n):\n    return n * fact(n - 1) if n else 1\n", "fact", {}},
        {"duplicates once", "def g():\n    h(1)\n    h(2)\n    while (x): k()\n", "g", {"h", "k"}},
        {"comments and strings count", "def g():\n    # see log(x)\n    s = 'and(1)'\n", "g", {"log", "and"}},
        {"no parenthesis after the own name", "def run:\n    run()\n", "run", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(collect_calls(c.source, c.own), c.calls) << c.name;
}

TEST(Components, OwnNameTakesOneOfTheFortySlots) {
    std::string with_parameters = "def f(x):\n";
    std::string without_parameters = "def f:\n";
    std::vector<std::string> expected;
    for (int i = 1; i <= 50; ++i) {
        std::string line = "    call" + std::to_string(i) + "(x)\n";
        with_parameters += line;
        without_parameters += line;
        if (i <= 39) expected.push_back("call" + std::to_string(i));
    }
    EXPECT_EQ(collect_calls(with_parameters, "f"), expected);
    expected.push_back("call40");
    EXPECT_EQ(collect_calls(without_parameters, "f"), expected);
}

TEST(Components, BuildsFinishedComponentsInHeaderOrder) {
    const std::string text =
        "class Loader(Base):\n"
        "    def read(self, path):\n"
        "        with open(path) as f:\n"
        "            return f.read()\n"
        "\n"
        "def main():\n"
        "    print(Loader().read('x'))\n";
    std::vector<std::string_view> lines = split_lines(text);
    std::vector<Component> components = build_components(lines, find_definition_headers(lines));
    ASSERT_EQ(components.size(), 3u);

    const Component& loader = components[0];
    EXPECT_EQ(loader.kind, "class");
    EXPECT_EQ(loader.signature, "class Loader(Base):");
    EXPECT_EQ(loader.start_line, 1);
    EXPECT_EQ(loader.end_line, 5);
    EXPECT_EQ(loader.indent, 0);
    EXPECT_EQ(loader.inputs, std::vector<std::string>{"Base"});
    EXPECT_EQ(loader.stage, "Input");  // "loader" holds "load"
    EXPECT_EQ(loader.calls, (std::vector<std::string>{"read", "open", "f.read"}));

    const Component& read = components[1];
    EXPECT_EQ(read.indent, 4);
    EXPECT_EQ(read.source, "    def read(self, path):\n        with open(path) as f:\n            return f.read()\n\n");
    EXPECT_EQ(read.inputs, std::vector<std::string>{"path"});
    EXPECT_EQ(read.output, "A computed value returned to the caller");
    EXPECT_EQ(read.side_effects, std::vector<std::string>{"Reads or writes files"});
    EXPECT_EQ(read.stage, "Input");
    ASSERT_EQ(read.lines.size(), 3u);
    EXPECT_EQ(read.lines[1].number, 3);
    EXPECT_EQ(read.lines[1].code, "with open(path) as f:");

    const Component& main_function = components[2];
    EXPECT_EQ(main_function.stage, "Entry");
    EXPECT_EQ(main_function.inputs, std::vector<std::string>{"No arguments"});
    EXPECT_EQ(main_function.calls, (std::vector<std::string>{"print", "Loader", "read"}));
}

TEST(Components, CallsOfNestedComponentsStopAtTheirLastLine) {
    // "helper" is called only when the parenthesis on the next line counts: it does for
    // outer, whose source holds that line, and not for inner, which ends before it.
    const std::string text =
        "def outer():\n"
        "    def inner():\n"
        "        helper\n"
        "    (value)\n"
        "    inner ()\n"
        "class Late(Base): pass\n";
    std::vector<std::string_view> lines = split_lines(text);
    std::vector<Component> components = build_components(lines, find_definition_headers(lines));
    ASSERT_EQ(components.size(), 3u);
    EXPECT_EQ(components[0].calls, (std::vector<std::string>{"inner", "helper"}));
    EXPECT_EQ(components[1].calls, std::vector<std::string>{});
    EXPECT_EQ(components[2].calls, std::vector<std::string>{});
    EXPECT_EQ(components[2].source, "class Late(Base): pass\n");
    EXPECT_EQ(components[2].inputs, std::vector<std::string>{"Base"});
}
