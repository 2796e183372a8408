/*
 * Tests the Code Flow tab by rendering it for small hand-built models and inspecting the HTML
 * text: exact prefixes and fragments, counts of repeated markers, and the relative positions of
 * items. Helpers build def components, extract the startup row, and produce the exact button
 * markup a step should have, so whole rows can be compared. The cases cover an empty model, lane
 * membership and order, main-driven startup order, and per-file warnings.
 */
#include "track/page_codeflow.h"

#include <gtest/gtest.h>

#include "track/html.h"

// Fixtures name only the fields a test is about.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {
// Builds a def spanning line to line + 1; stage defaults to Processing and indent to 0, which
// makes it a top-level function.
Component def(std::string name, int32_t line, std::string stage = "Processing", int32_t indent = 0,
              std::string source = "") {
    return Component{.kind = "def", .name = std::move(name), .start_line = line, .end_line = line + 1,
                     .indent = indent, .stage = std::move(stage), .source = std::move(source)};
}

std::string codeflow(const ProjectModel& model) {
    std::string page;
    render_codeflow_tab(page, model);
    return page;
}

// Advances one character past each match, so overlapping matches are counted too.
size_t count(std::string_view text, std::string_view needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string_view::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// The text of the startup row, between its opening and the closing div.
std::string startup_row(const ProjectModel& model) {
    std::string page = codeflow(model);
    size_t begin = page.find("<div class=\"runtime\">");
    size_t end = page.find("</div>", begin);
    // 21 is the length of the opening tag searched for, so the result starts right after it.
    return page.substr(begin + 21, end - begin - 21);
}

// Reproduces render_startup_row's markup for one step, escaping the name the same way.
std::string step(const std::string& path, const Component& c) {
    return "<button title=\"Open function explanation\" onclick=\"openComponent('" + component_id(path, c) + "')\">" +
           html_escape(c.name) + "</button>";
}
constexpr std::string_view arrow = "<span class=\"arrow\">&#8594;</span>";
}  // namespace

TEST(CodeFlow, EmptyProjectShowsSixEmptyLanesAndNoPath) {
    std::string page = codeflow(ProjectModel{});
    EXPECT_TRUE(page.starts_with(
        "<section id=\"codeflow\" class=\"tab\"><h2>Program Architecture</h2><div class=\"muted\">Functions are "
        "grouped by responsibility. Select any function to inspect its contract and source.</div>"
        "<div class=\"stage-board\" style=\"margin-top:14px\"><div class=\"stage-lane\"><div class=\"stage-title\">"
        "Entry</div><div class=\"muted\">No top-level component</div></div>"));
    // There are six lanes, one per stage, and the empty model puts nothing in any of them.
    EXPECT_EQ(count(page, "No top-level component"), 6u);
    EXPECT_NE(page.find("</div><h3>Startup order from main()</h3><div class=\"runtime\"><span class=\"muted\">"
                        "No main() call path was detected.</span></div></section>"),
              std::string::npos);
    EXPECT_EQ(page.find("<details"), std::string::npos);
}

TEST(CodeFlow, BoardHoldsTopLevelComponentsInTheirLanes) {
    // The path contains & and the first name contains < and >, so the expected item checks that
    // both are escaped.
    FileInsight app{.path = "app/a&b.py"};
    Component shape = def("Shape", 1, "State");
    shape.kind = "class";
    app.components = {def("read_<csv>", 5, "Input"), shape, def("area", 2, "State", 4), def("odd", 9, "Mystery"),
                      def("nested_input", 6, "Input", 8)};
    FileInsight lib{.path = "lib.py", .components = {def("load", 1, "Input")}};
    std::string page = codeflow(ProjectModel{.files = {app, lib}});

    std::string item = "<button class=\"stage-item\" onclick=\"openComponent('" +
                       component_id(app.path, app.components[0]) +
                       "')\"><b>read_&lt;csv&gt;</b><small>app/a&amp;b.py</small></button>";
    EXPECT_NE(page.find(item), std::string::npos);
    // Lanes keep their fixed order; within a lane, files then components keep model order.
    size_t input = page.find(">Input</div>"), processing = page.find(">Processing</div>"),
           state = page.find(">State</div>");
    ASSERT_LT(input, processing);
    ASSERT_LT(processing, state);
    EXPECT_LT(page.find("read_&lt;csv&gt;"), page.find("<b>load</b>"));
    EXPECT_LT(page.find("<b>load</b>"), processing);
    EXPECT_GT(page.find("<b>Shape</b>"), state);  // classes count
    // Methods, nested functions and unknown stages never reach the board.
    EXPECT_EQ(page.find("<b>area</b>"), std::string::npos);
    EXPECT_EQ(page.find("nested_input"), std::string::npos);
    EXPECT_EQ(page.find("odd"), std::string::npos);
    EXPECT_EQ(count(page, "No top-level component"), 4u);  // all but Input and State
}

TEST(CodeFlow, StartupOrderFollowsFirstMentionInMain) {
    // process is never mentioned in this source, so it is no step. The "load" in the comment line
    // does not matter because only the first mention counts.
    const char* main_source = "def main():\n    data = save(loader())\n    # load is only mentioned here\n";
    FileInsight file{.path = "main.py"};
    Component klass = def("data", 1);  // mentioned by main, but a class
    klass.kind = "class";
    file.components = {def("load", 1),        def("process", 4),
                       def("loader", 7),      def("save", 10),
                       klass,                 def("save", 14, "Output", 4),  // a method is no step
                       def("main", 20, "Entry", 0, main_source)};
    const auto& c = file.components;
    // save is mentioned first; load and loader tie (load is inside loader) and keep file order.
    EXPECT_EQ(startup_row(ProjectModel{.files = {file}}),
              step("main.py", c[3]) + std::string(arrow) + step("main.py", c[0]) + std::string(arrow) +
                  step("main.py", c[2]));
}

TEST(CodeFlow, StartupRowRunsAcrossFilesAndUsesTheLastMain) {
    // A method named main still counts; the last component named main in the file is the one searched.
    FileInsight a{.path = "a.py",
                  .components = {def("main", 1, "Entry", 0, "def main():\n    ignored()\n"), def("ignored", 3),
                                 def("first", 5), def("main", 8, "Entry", 4, "def main(self):\n    first()\n")}};
    FileInsight b{.path = "b.py",
                  .components = {def("second", 1), def("main", 3, "Entry", 0, "def main():\n    second()\n")}};
    FileInsight none{.path = "c.py", .components = {def("helper", 1)}};
    // c.py has no main and adds nothing. In a.py the later method main mentions only first, so
    // ignored never appears even though the earlier top-level main calls it.
    EXPECT_EQ(startup_row(ProjectModel{.files = {a, none, b}}),
              step("a.py", a.components[2]) + std::string(arrow) + step("b.py", b.components[0]));
}

TEST(CodeFlow, ReviewWarningsPerFile) {
    // The single warning contains < and >, which checks the singular wording and that warning text
    // is escaped.
    FileInsight one{.path = "one.py", .warnings = {"Bare <except> hides errors"}};
    FileInsight quiet{.path = "quiet.py"};
    FileInsight three{.path = "three.py", .warnings = {"w1", "w2", "w3"}};
    std::string page = codeflow(ProjectModel{.files = {one, quiet, three}});
    EXPECT_NE(page.find("<details class=\"module warn\"><summary>Review 1 warning in one.py</summary>"
                        "<div class=\"detail\"><div class=\"box warn\" style=\"margin-top:6px\">"
                        "Bare &lt;except&gt; hides errors</div></div></details>"),
              std::string::npos);
    EXPECT_NE(page.find("<summary>Review 3 warnings in three.py</summary>"), std::string::npos);
    // quiet.py has no warnings, so it gets no details element.
    EXPECT_EQ(count(page, "<details"), 2u);
    // The warnings are the last thing in the section.
    EXPECT_TRUE(page.ends_with("</div></details></section>"));
}
