/*
 * Table-driven tests that pin down the text matchers: the import-statement and definition-header
 * line matchers, the call finder and the multi-needle search. Each test walks a table of cases,
 * runs the matcher on each one and compares the result with the expected value. On failure it
 * prints the input between brackets, so leading and trailing blanks stay visible.
 */
#include "analysis/patterns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Stands in for a failed match so that one equality check covers matches and misses alike; no case
// may expect this text as a real match.
constexpr std::string_view kNoMatch = "<none>";
}

// Per the cases, leading blanks including \v and \f are dropped and the statement ends at the
// first \r. The keyword must be a whole word followed by whitespace and at least one more byte
// before that end, so "import " fails but "import  " matches. The from form needs a module,
// whitespace, import and whitespace.
TEST(ImportStatement, FromTheKeywordToTheEndOfTheLine) {
    struct Case {
        std::string_view line, statement;
    };
    const Case cases[] = {
        {"import os", "import os"},
        {"    import torch", "import torch"},
        {"\timport cv2 as cv", "import cv2 as cv"},
        {"import torch  # ml", "import torch  # ml"},
        {"from . import utils", "from . import utils"},
        {"from  a.b  import  (c, d)", "from  a.b  import  (c, d)"},
        {"import cv2\r", "import cv2"},
        {"import a\rb", "import a"},
        {"import  ", "import  "},  // the trailing blank itself serves as the text
        {"import \t\r", "import \t"},
        {"import \r\r", kNoMatch},
        {"import", kNoMatch},
        {"import ", kNoMatch},
        {"importlib.reload(x)", kNoMatch},
        {"# import os", kNoMatch},
        {"x = 1; import os", kNoMatch},
        {"from x import", kNoMatch},
        {"from x imports y", kNoMatch},
        {"from import y", kNoMatch},
        {"fromx import y", kNoMatch},
        {"from x\timport\ty", "from x\timport\ty"},
        {"\v\fimport x", "import x"},
    };
    for (const Case& c : cases) {
        std::optional<std::string_view> got = match_import_statement(c.line);
        // A nullopt result becomes kNoMatch, so a miss compares as a string.
        EXPECT_EQ(got ? *got : kNoMatch, c.statement) << '[' << c.line << ']';
    }
}

// Only a line whose first word is def, class or struct counts, so "async def" and "typedef struct"
// fail. The name must start with a letter or underscore ("def 9lives" fails) and ends at the first
// byte that cannot continue an identifier, such as "(", ":" or a blank.
TEST(DefinitionHeader, KeywordFirstThenWhitespaceAndIdentifier) {
    struct Case {
        std::string_view line, kind, name;
    };
    const Case cases[] = {
        {"def load(path):", "def", "load"},
        {"    def _inner2():", "def", "_inner2"},
        {"class  Point :", "class", "Point"},
        {"class Widget : public Base {", "class", "Widget"},
        {"struct Point {", "struct", "Point"},
        {"\tstruct S;", "struct", "S"},
        {"def f", "def", "f"},
        {"def\tg(x)", "def", "g"},
        {"class A9b(Base):\r", "class", "A9b"},
        {"async def f():", "", ""},
        {"enum class Color {", "", ""},
        {"typedef struct Node {", "", ""},
        {"@decorator", "", ""},
        {"define(x)", "", ""},
        {"classify(x)", "", ""},
        {"def 9lives():", "", ""},
        {"def (x):", "", ""},
        {"structure x", "", ""},
        {"def", "", ""},
    };
    for (const Case& c : cases) {
        std::optional<HeaderMatch> got = match_definition_header(c.line);
        // An empty kind and name mean no match; every matching case has a non-empty kind.
        EXPECT_EQ(got ? got->kind : "", c.kind) << '[' << c.line << ']';
        EXPECT_EQ(got ? got->name : "", c.name) << '[' << c.line << ']';
    }
}

// Blanks and line feeds may sit between a name and its parenthesis. A name cannot start with a
// digit or a dot, so "3abc" yields "abc" and ".run" yields "run". A trailing dot stays in the name
// ("a.b."). Non-ASCII bytes end a name, and keywords such as if count as calls.
TEST(FindCall, LeftmostDottedNameBeforeAParenthesis) {
    struct Case {
        std::string_view text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"self.load(p)", {"self.load"}},
        {"print (x)\nfoo\n  (y)", {"print", "foo"}},
        {"f(g(h()))", {"f", "g", "h"}},
        {"3abc(x) 1.5(y) .run() a.b.(z)", {"abc", "run", "a.b."}},
        {"x = y + z", {}},
        {"name_only", {}},
        {"\xc3\xa9t\xc3\xa9(x) caf\xc3\xa9(y)", {}},
        {"if (a) and not(b)", {"if", "not"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        size_t pos = 0;
        while (std::optional<CallMatch> call = find_call(c.text, pos)) {
            names.emplace_back(call->name);
            // Resuming at call->end finds the inner calls of f(g(h())), so end lies no further
            // than that call's opening parenthesis.
            pos = call->end;
        }
        EXPECT_EQ(names, c.names) << '[' << c.text << ']';
    }
}

// Bit i of the result is set when needle i, in the order given to make_needle_set, occurs anywhere
// in the text. For example, "m = YOLO('x')" holds YOLO, "YOLO(" and "=", which gives 0b0000111.
// Overlapping needles are each reported, and "for y" misses " for " because it lacks the leading
// blank.
TEST(NeedleSet, FindsEveryTextThatOccurs) {
    const NeedleSet set = make_needle_set({"YOLO", "YOLO(", "=", "multiprocessing", "multiprocessing.Process", " for ", "aab"});
    struct Case {
        std::string_view text;
        uint64_t found;
    };
    const Case cases[] = {
        {"", 0},
        {"YOLO", 0b0000001},
        {"m = YOLO('x')", 0b0000111},
        {"multiprocessing.Process(", 0b0011000},
        {"multiprocessing.Proces", 0b0001000},
        {"x for y", 0b0100000},
        {"for y", 0},
        {"aaab", 0b1000000},  // a failed start inside a repeated prefix
        {"==", 0b0000100},
        {"=", 0b0000100},   // a one-byte text as the whole text
        {"x=", 0b0000100},  // and as its last byte
    };
    for (const Case& c : cases) EXPECT_EQ(find_needles(set, c.text), c.found) << '[' << c.text << ']';
}
