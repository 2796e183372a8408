/*
 * Tests render_dashboard_page, which returns the whole dashboard for a root path, a ProjectModel,
 * a watch interval and a version string. sample_model supplies a name and a branch whose
 * characters need escaping, two packages (one without a version), two files, two components and
 * some git state. position finds a piece and records a failure when it is absent. The tests check
 * the order of the frame, escaping in the metric cards and the overview, the empty states, when
 * the polling script is written, the help paragraphs, and that the style sheet covers the classes
 * the page uses.
 */
#include "track/page.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {
using ::testing::HasSubstr;
using ::testing::Not;

// The overview counts come from here: 2 files, 2 components (app.py's two default ones), 2
// branches, 1 commit and 3 status lines. numpy's empty version renders as "numpy" and requests as
// "requests==1.2".
ProjectModel sample_model() {
    ProjectModel model;
    model.name = "demo & <co>";
    model.python = "3.12";
    model.packages = {{"numpy", ""}, {"requests", "1.2"}};
    FileInsight app;
    app.path = "app.py";
    app.components.resize(2);
    FileInsight manifest;
    manifest.path = "kemb.json";
    model.files = {app, manifest};
    model.git.is_repo = true;
    model.git.branch = "feat/\"x\"&'y'";
    model.git.branches = {"main", "feat"};
    model.git.commits = {"a1 first"};
    model.git.status = {" M app.py", "?? b.py", "?? c.py"};
    return model;
}

// A missing piece returns npos, so in the order loops below every later piece also fails its order
// check.
size_t position(const std::string& page, std::string_view piece) {
    size_t at = page.find(piece);
    EXPECT_NE(at, std::string::npos) << piece;
    return at;
}

TEST(RenderDashboard, WritesTheFrameInOrder) {
    // 1200 is the watch interval, and "4711" is the version string placed in the script as
    // kembSourceVersion.
    const std::string page = render_dashboard_page("/home/u/proj", sample_model(), 1200, "4711");
    const std::string_view pieces[] = {
        "<!doctype html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" content=\"width=device-width, "
        "initial-scale=1\"><title>kemb track</title><style>",
        "--ink: #15202b",
        "</style></head><body><script>const kembSourceVersion='4711'",
        "function showTab(id)",
        "function selectComponent(id)",
        "function openComponent(id)",
        "function filterComponents(value)",
        "document.addEventListener('DOMContentLoaded'",
        "});</script><header><h1>kemb track</h1><div class=\"muted\">/home/u/proj</div><span class=\"live\">watching "
        "files</span><button class=\"help\" title=\"How to read this project\"",
        ">?</button></header><main><div class=\"top\">",
        "<div class=\"tabs\"><div class=\"tabbar\"><button class=\"active\" data-tab=\"overview\" "
        "onclick=\"showTab('overview')\">Overview</button><button data-tab=\"codeflow\" "
        "onclick=\"showTab('codeflow')\">Code Flow</button><button data-tab=\"gitflow\" "
        "onclick=\"showTab('gitflow')\">Git Flow</button><button data-tab=\"conflicts\" "
        "onclick=\"showTab('conflicts')\">Conflicts</button><button data-tab=\"components\" "
        "onclick=\"showTab('components')\">Code Explorer</button></div>",
        "<section id=\"overview\" class=\"tab active\"><h2>Project Map</h2>",
        "<section id=\"codeflow\"",
        "<section id=\"gitflow\"",
        "<section id=\"conflicts\"",
        "<section id=\"components\"",
        "</div></div></section></div></main><dialog id=\"help-dialog\">",
    };
    // Each piece must sit at or after the previous one, which fixes the order: head and style, the
    // script with its functions, the header, the metric row, the tab bar, the five sections, and
    // then the help dialog.
    size_t last = 0;
    for (std::string_view piece : pieces) {
        size_t at = position(page, piece);
        EXPECT_GE(at, last) << piece;
        last = at;
    }
    EXPECT_TRUE(page.ends_with("</div></dialog></body></html>"));
}

TEST(RenderDashboard, MetricCardsAndOverviewEscapeModelText) {
    // The root holds &, ", <, > and an apostrophe; the expected text escapes the first four and
    // leaves the apostrophe as it is.
    const std::string page = render_dashboard_page("/tmp/a&b\"<c>'", sample_model(), 1200, "1");
    EXPECT_THAT(page, HasSubstr("<div class=\"muted\">/tmp/a&amp;b&quot;&lt;c&gt;'</div>"));
    EXPECT_THAT(page, HasSubstr("<div class=\"top\"><div class=\"metric\"><div class=\"muted\">Project</div><b>demo "
                                "&amp; &lt;co&gt;</b></div><div class=\"metric\"><div class=\"muted\">Python</div><b>3.12"
                                "</b></div><div class=\"metric\"><div class=\"muted\">Files</div><b>2</b></div><div "
                                "class=\"metric\"><div class=\"muted\">Components</div><b>2</b></div></div>"));
    EXPECT_THAT(page, HasSubstr("<section id=\"overview\" class=\"tab active\"><h2>Project Map</h2><div "
                                "class=\"grid\"><div class=\"panel\"><h3>Packages</h3><span class=\"pill\">numpy</span>"
                                "<span class=\"pill\">requests==1.2</span></div><div class=\"panel\"><h3>Repository</h3>"
                                "<div>Current branch <code>feat/&quot;x&quot;&amp;'y'</code></div><div class=\"muted\">2 "
                                "branches, 1 recent commits, 3 changed files</div></div></div></section>"));
}

// A default model with interval 0: Python reads "not set", the packages and repository panels show
// their empty messages, and both counts are 0.
TEST(RenderDashboard, EmptyStatesWithoutVersionPackagesOrRepository) {
    ProjectModel model;
    const std::string page = render_dashboard_page("/p", model, 0, "1");
    EXPECT_THAT(page, HasSubstr("<div class=\"muted\">Python</div><b>not set</b>"));
    EXPECT_THAT(page, HasSubstr("<h3>Packages</h3><div class=\"muted\">No packages configured.</div></div>"));
    EXPECT_THAT(page, HasSubstr("<h3>Repository</h3><div class=\"muted\">No git repository detected.</div></div>"));
    EXPECT_THAT(page, HasSubstr("<b>0</b></div><div class=\"metric\"><div class=\"muted\">Components</div><b>0</b>"));
}

TEST(RenderDashboard, PollsOnlyWhenWatchingWithItsInterval) {
    // With an interval of 0 no polling script is written, but the header still says "watching
    // files" and the stored component is still restored.
    const std::string off = render_dashboard_page("/p", ProjectModel{}, 0, "1");
    EXPECT_THAT(off, Not(HasSubstr("/api/version")));
    EXPECT_THAT(off, Not(HasSubstr("setInterval")));
    EXPECT_THAT(off, HasSubstr("watching files"));
    EXPECT_THAT(off, HasSubstr("selectComponent(stored && document.getElementById(stored)"));

    // A positive interval becomes the setInterval delay, 250 here. The fetch bypasses the cache,
    // the script checks response.ok, and no KEMB_WATCH_MS text reaches the page.
    const std::string on = render_dashboard_page("/p", ProjectModel{}, 250, "1");
    EXPECT_THAT(on, HasSubstr("fetch('/api/version', {cache: 'no-store'})"));
    EXPECT_THAT(on, HasSubstr("if (!response.ok)"));
    EXPECT_THAT(on, HasSubstr("}, 250);\n});</script>"));
    EXPECT_THAT(on, Not(HasSubstr("KEMB_WATCH_MS")));
}

TEST(RenderDashboard, HelpDialogHoldsItsFiveParagraphs) {
    const std::string page = render_dashboard_page("/p", ProjectModel{}, 0, "1");
    const std::string dialog = page.substr(position(page, "<dialog"));
    EXPECT_THAT(dialog, HasSubstr("<b>How kemb explains a project</b><button class=\"icon-button\" title=\"Close help\""));
    EXPECT_THAT(dialog, HasSubstr(">&times;</button>"));
    const char* paragraphs[] = {
        "<p><b>Code Flow</b> shows the short startup story. Each step opens the function responsible for that work.</p>",
        "<p><b>Code Explorer</b> keeps the project compact: choose one function to see its purpose, calls, exact source, "
        "and optional line-by-line explanation.</p>",
        "<p><b>flow.toml</b> stores the same detected files, functions, calls, source, and explanations. It is "
        "regenerated when tracked source changes.</p>",
        "<p><b>Import labels</b> distinguish modules already included with Python from packages kemb must install and "
        "files belonging to this repository.</p>",
        "<p><b>Git Flow</b> is the repository timeline; Conflicts contains files that need a merge decision.</p>",
    };
    // The five paragraphs must appear inside the dialog in the listed order.
    size_t last = 0;
    for (const char* paragraph : paragraphs) {
        size_t at = position(dialog, paragraph);
        EXPECT_GE(at, last);
        last = at;
    }
}

TEST(RenderDashboard, StyleSheetStylesEveryClassThePageUses) {
    const std::string page = render_dashboard_page("/p", ProjectModel{}, 0, "1");
    // Only the text before </style> is searched, so every match must come from the style sheet.
    // The list also holds a media query, a color, a grid column rule and the page width.
    const std::string css = page.substr(0, position(page, "</style>"));
    for (const char* selector :
         {".top", ".metric", ".tabs", ".tabbar", ".tab.active", ".muted", ".pill", ".danger", ".warn", ".grid",
          ".panel", ".file", ".box", ".actions", "textarea", "button.primary", ".help", ".live", ".module", ".detail",
          ".stage-board", ".stage-lane", ".stage-title", ".stage-item", ".runtime", ".arrow", ".gitgraph", ".commit",
          ".dot", ".explorer", ".navigator", ".search", ".filegroup", ".component-button", ".inspector",
          ".component-view.active", ".stage-badge", ".purpose", ".contract", ".contract-cell", ".contract-label",
          ".source-head", ".source", ".line-help", ".line-row", ".line-number", ".line-code", ".line-meaning", ".tag",
          ".std", ".dep", "dialog", ".dialog-head", ".dialog-body", ".icon-button", "@media (max-width: 820px)",
          "#d97706", "minmax(280px, 1fr)", "max-width: 1320px"})
        EXPECT_THAT(css, HasSubstr(selector));
}
}  // namespace
