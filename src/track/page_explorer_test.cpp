/*
 * Tests the Code Explorer tab through render_explorer_tab and the two import helpers declared
 * beside it, checking the emitted HTML either exactly or by substring. The local helpers wrap
 * rendering and searching, so each test builds a ProjectModel from designated initializers,
 * renders it and inspects the string. The cases cover import parsing, the order in which module
 * explanations are chosen, and how file groups tag imports as standard, installed or project. They
 * also cover the ids that navigator buttons and inspector articles share, and the article layout,
 * including the cap on library calls.
 */
#include "track/page_explorer.h"

#include <gtest/gtest.h>

#include "track/html.h"

// Fixtures name only the fields a test is about.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {
// Renders into a fresh string under the fixed root "/proj", which none of the checks below look
// for.
std::string explorer(const ProjectModel& model) {
    std::string page;
    render_explorer_tab(page, "/proj", model);
    return page;
}

bool has(const std::string& page, std::string_view text) { return page.find(text) != std::string::npos; }

// Counts overlapping hits, because each search resumes one character after the previous hit: "aa"
// in "aaa" counts 2.
size_t count(std::string_view text, std::string_view needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// The exact standard-library sentence, compared where the first import of main.py is rendered.
constexpr std::string_view std_text =
    "Python standard library. It is included with Python, so kemb does not need to install a separate package for it.";
}  // namespace

// Each case pairs a line with the module that must come back. Leading spaces and a trailing
// carriage return are trimmed, only the first name of a comma list is kept, and only the part
// before the first dot. Relative imports give an empty result, and a line without a
// space-separated keyword comes back as its first space-delimited token, so "import\tjson" stays
// whole and "#include <vector>" gives "#include".
TEST(Explorer, ImportedModule) {
    struct Case {
        const char* line;
        const char* module;
    };
    for (const Case& c : {Case{"import numpy as np", "numpy"}, Case{"import os, sys", "os"},
                          Case{"  from collections.abc import Mapping\r", "collections"},
                          Case{"import torch.nn as nn", "torch"}, Case{"from . import utils", ""},
                          Case{"from .helpers import x", ""}, Case{"from pkg", "pkg"}, Case{"from pkg.sub", "pkg"},
                          Case{"import\tjson", "import\tjson"}, Case{"#include <vector>", "#include"},
                          Case{"", ""}})
        EXPECT_EQ(imported_module(c.line), c.module) << c.line;
}

// Rules are tried in a fixed order and the first match decides. "tomllib" shows the standard check
// reaches beyond common names, "mycv2tools" shows the OpenCV rule matches inside a name, and
// "import json  # not numpy" stays standard, so the standard check runs before the numpy one.
// Unknown and relative imports fall to the generic external sentence.
TEST(Explorer, ModuleExplanationTakesTheFirstRuleThatApplies) {
    struct Case {
        const char* line;
        const char* starts;
    };
    for (const Case& c : {Case{"import os", "Python standard library."},
                          Case{"import tomllib", "Python standard library."},  // beyond the common names
                          Case{"from torchvision import transforms", "PyTorch dependency"},
                          Case{"import mycv2tools", "OpenCV dependency"},
                          Case{"import numpy as np", "Numerical computing dependency"},
                          Case{"import pandas", "Data-frame dependency"},
                          Case{"from sklearn import metrics", "Machine-learning utility dependency"},
                          Case{"import json  # not numpy", "Python standard library."},
                          Case{"import requests", "External module imported by this file."},
                          Case{"from . import helpers", "External module imported by this file."}})
        EXPECT_TRUE(module_explanation(c.line).starts_with(c.starts)) << c.line;
}

// main.py imports six modules of different kinds, utils.py and json.txt supply project stems, and
// README.md has neither imports nor components.
TEST(Explorer, FileGroupsTagTheirImports) {
    FileInsight main{.path = "main.py",
                     .imports = {"import os", "import numpy as np", "import utils", "import json",
                                 "from . import helpers", "import a<b"}};
    FileInsight utils{.path = "pkg/utils.py"};
    FileInsight json{.path = "data/json.txt"};  // any file's stem counts, not only Python files
    FileInsight quiet{.path = "README.md"};
    std::string page = explorer(ProjectModel{.files = {main, utils, json, quiet}});

    // The page opens with the section, the heading, the navigator and the search box, then the
    // first group. Its module list shows the count 6, and its first import is tagged standard
    // library with the exact sentence.
    EXPECT_TRUE(page.starts_with(
        "<section id=\"components\" class=\"tab\"><h2>Code Explorer</h2><div class=\"explorer\"><aside "
        "class=\"navigator\"><div class=\"search\"><input type=\"search\" placeholder=\"Find a function or class\" "
        "oninput=\"filterComponents(this.value)\"></div><div class=\"filegroup\"><h3><code>main.py</code></h3>"
        "<details class=\"module\"><summary>Imported modules <span class=\"muted\">(6)</span></summary>"
        "<div class=\"detail\"><div class=\"box\" style=\"margin-top:6px\"><code>import os</code> <span class=\"tag "
        "std\">standard library</span><div class=\"muted\" style=\"margin-top:5px\">" +
        std::string(std_text) + "</div></div>"));
    EXPECT_TRUE(has(page, "<code>import numpy as np</code> <span class=\"tag dep\">installed package</span><div "
                          "class=\"muted\" style=\"margin-top:5px\">Numerical computing dependency"));
    // "utils" matches the stem of pkg/utils.py, so it gets the plain project tag and the
    // repository sentence.
    EXPECT_TRUE(has(page, "<code>import utils</code> <span class=\"tag\">project module</span><div class=\"muted\" "
                          "style=\"margin-top:5px\">Code from another Python file in this repository.</div>"));
    // Standard and a project stem at once: the standard tag with the project text.
    EXPECT_TRUE(has(page, "<code>import json</code> <span class=\"tag std\">standard library</span><div "
                          "class=\"muted\" style=\"margin-top:5px\">Code from another Python file in this repository."));
    // A relative import gives an empty module, so it gets the installed-package tag with
    // module_explanation's fallback sentence.
    EXPECT_TRUE(has(page, "<code>from . import helpers</code> <span class=\"tag dep\">installed package</span><div "
                          "class=\"muted\" style=\"margin-top:5px\">External module imported by this file."));
    // Import text is HTML-escaped inside the code element.
    EXPECT_TRUE(has(page, "<code>import a&lt;b</code>"));
    // Files with neither imports nor components get no group.
    EXPECT_EQ(count(page, "class=\"filegroup\""), 1u);
    // With no components there are no buttons or articles, so the output ends right after the
    // inspector opens and the caller closes the rest.
    EXPECT_TRUE(page.ends_with("</div></details></div></aside><div class=\"inspector\">"));
}

// Each button stores component_id(path, component) in data-component and passes it to
// selectComponent, and the matching article uses the same value as its element id.
TEST(Explorer, ButtonsAndArticlesShareIdsInFileOrder) {
    Component load{.kind = "def", .name = "load", .start_line = 3, .end_line = 9, .stage = "Input"};
    Component odd{.kind = "class", .name = "A<B>", .start_line = 12, .end_line = 20, .stage = "State"};
    FileInsight file{.path = "app/main.py", .components = {load, odd}};  // a group even without imports
    std::string page = explorer(ProjectModel{.files = {file}});
    std::string id = component_id(file.path, load);
    EXPECT_TRUE(has(page, "<div class=\"filegroup\"><h3><code>app/main.py</code></h3><button class=\"component-button\" "
                          "data-component=\"" + id + "\" onclick=\"selectComponent('" + id +
                              "')\"><b>load</b> <small>Input &middot; lines 3-9</small></button>"));
    // The name is escaped in the button, and the last button is followed by the close of the group
    // and of the navigator.
    EXPECT_TRUE(has(page, "<b>A&lt;B&gt;</b> <small>State &middot; lines 12-20</small></button></div></aside>"));
    EXPECT_EQ(count(page, "<article class=\"component-view\""), 2u);
    // Articles follow the file's component order, so load's article comes before that of A<B>.
    EXPECT_LT(page.find("<article class=\"component-view\" id=\"" + id + "\">"),
              page.find("<article class=\"component-view\" id=\"" + component_id(file.path, odd) + "\">"));
}

// Every Component field is filled to pin the whole article, and its text holds <, >, & and quotes
// to show each part is escaped.
TEST(Explorer, ArticleShowsContractCallsLinesAndSource) {
    Component run{.kind = "def",
                  .name = "run",
                  .start_line = 4,
                  .end_line = 8,
                  .signature = "def run(path, n=\"1\"):",
                  .explanation = "Reads <rows> & sums them.",
                  .stage = "Processing",
                  .inputs = {"path", "n=\"1\""},
                  .output = "Returns <total>.",
                  .side_effects = {"Writes files", "Prints"},
                  .calls = {"helper", "open", "run", "missing_in_this_file"},
                  .source = "def run(path, n=\"1\"):\n    return helper(open(path)) < 3\n",
                  .lines = {LineNote{.number = 5, .code = "return helper(open(path)) < 3", .explanation = "Gives <it>."}}};
    Component helper{.kind = "def", .name = "helper", .start_line = 1, .end_line = 2};
    Component helper_again{.kind = "def", .name = "helper", .start_line = 10, .end_line = 11};
    FileInsight file{.path = "a.py", .components = {helper, run, helper_again}};
    std::string page = explorer(ProjectModel{.files = {file}});
    size_t begin = page.find("<article class=\"component-view\" id=\"" + component_id("a.py", run) + "\">");
    ASSERT_NE(begin, std::string::npos);
    // 10 is the length of "</article>", so the slice ends just after the closing tag.
    std::string article = page.substr(begin, page.find("</article>", begin) + 10 - begin);

    // The id "component-a-py-run-4" is built from the path with its dot turned into a dash, then
    // the name and the start line. Calls defined in this file become buttons and the rest become
    // pills, each kept in call order, and the step count reads "(1 steps)" for a single note.
    EXPECT_EQ(article,
              "<article class=\"component-view\" id=\"component-a-py-run-4\"><div class=\"muted\"><code>a.py:4</code>"
              "</div><h2 style=\"margin-top:8px\">run <span class=\"stage-badge\">Processing</span></h2>"
              "<div class=\"purpose\"><b>Purpose:</b> Reads &lt;rows&gt; &amp; sums them.</div>"
              "<div class=\"contract\"><div class=\"contract-cell\"><div class=\"contract-label\">Receives</div>"
              "<span class=\"pill\">path</span><span class=\"pill\">n=&quot;1&quot;</span></div>"
              "<div class=\"contract-cell\"><div class=\"contract-label\">Produces</div>Returns &lt;total&gt;.</div>"
              "<div class=\"contract-cell\"><div class=\"contract-label\">Side effects</div><div>Writes files</div>"
              "<div>Prints</div></div></div>"
              "<div class=\"box\"><b>Definition</b><div><code>def run(path, n=&quot;1&quot;):</code></div></div>"
              // The first helper of the file is the target; a call to itself is a project call too.
              "<h3>Next project functions</h3><div class=\"actions\"><button class=\"primary\" "
              "onclick=\"selectComponent('component-a-py-helper-1')\">helper</button><button class=\"primary\" "
              "onclick=\"selectComponent('component-a-py-run-4')\">run</button></div>"
              "<h3>Library calls</h3><span class=\"pill\">open</span><span class=\"pill\">missing_in_this_file</span>"
              "<details class=\"line-help\"><summary>Explain this function line by line <span class=\"muted\">"
              "(1 steps)</span></summary><div class=\"line-row\"><div class=\"line-number\">5</div><div "
              "class=\"line-code\">return helper(open(path)) &lt; 3</div><div class=\"line-meaning\">Gives &lt;it&gt;."
              "</div></div></details>"
              "<div class=\"source-head\"><h3>Source code</h3><span class=\"muted\">lines 4-8</span></div>"
              "<pre class=\"source\">def run(path, n=&quot;1&quot;):\n    return helper(open(path)) &lt; 3\n</pre>"
              "</article>");
}

// A component with only kind, name and lines: Receives shows a placeholder, Side effects is an
// empty cell, and the next-functions and line-help sections are left out.
TEST(Explorer, SparseComponentsAndTheLibraryCallLimit) {
    Component bare{.kind = "def", .name = "bare", .start_line = 1, .end_line = 1};
    // Twenty calls, lib1 to lib20, of which only the first sixteen are rendered.
    for (int i = 1; i <= 20; ++i) bare.calls.push_back("lib" + std::to_string(i));
    FileInsight file{.path = "b.py", .components = {bare}};
    // lib2 is defined only in c.py, so it cannot become a project call from b.py.
    FileInsight other{.path = "c.py", .components = {Component{.kind = "def", .name = "lib2"}}};
    std::string page = explorer(ProjectModel{.files = {file, other}});
    EXPECT_TRUE(has(page, "<div class=\"contract-label\">Receives</div><span class=\"muted\">No detected parameters"
                          "</span></div>"));
    EXPECT_TRUE(has(page, "<div class=\"contract-label\">Side effects</div></div></div>"));
    // Sixteen pills; lib2 is defined in another file, so it is still a library call.
    EXPECT_EQ(count(page, "<span class=\"pill\">lib"), 16u);
    EXPECT_TRUE(has(page, "<span class=\"pill\">lib2</span>"));
    // lib16 is the last pill and is followed directly by the source heading.
    EXPECT_TRUE(has(page, "<span class=\"pill\">lib16</span><div class=\"source-head\">"));
    EXPECT_FALSE(has(page, "Next project functions"));
    EXPECT_FALSE(has(page, "line-help"));
}
