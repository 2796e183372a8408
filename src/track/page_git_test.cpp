/*
 * Tests render_gitflow_tab and render_conflicts_tab by rendering a ProjectModel built from
 * designated initializers, then checking the exact output or substrings of it. gitflow and
 * conflicts each render one tab into a fresh string. no_conflicts_panel holds the exact panel
 * written when git lists no conflicts. The cases cover the hint outside a repository, branch rows
 * with escaped names, the working tree and timeline when empty and when busy, and how the abort
 * form and the conflict cards are decided apart from each other.
 */
#include "track/page_git.h"

#include <gtest/gtest.h>

// Fixtures name only the fields a test is about.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {
std::string gitflow(const ProjectModel& model) {
    std::string page;
    render_gitflow_tab(page, model);
    return page;
}

std::string conflicts(const ProjectModel& model) {
    std::string page;
    render_conflicts_tab(page, model);
    return page;
}

bool has(const std::string& page, std::string_view text) { return page.find(text) != std::string::npos; }

constexpr std::string_view no_conflicts_panel =
    "<div class=\"panel\"><b>No active merge conflicts detected.</b><div class=\"muted\">When git reports conflict "
    "files, they will appear here with editable resolution boxes.</div></div>";
}  // namespace

// A default model has is_repo false, so the whole tab is the heading and the hint.
TEST(GitFlow, OutsideARepositoryOnlyTheHint) {
    EXPECT_EQ(gitflow(ProjectModel{}),
              "<section id=\"gitflow\" class=\"tab\"><h2>Git Branch And Commit Flow</h2><div class=\"muted\">Initialize "
              "git to see branch graph, commit order, and conflict state.</div></section>");
}

// The branch list holds the current branch and a name with & and a quote, so only "feature" and
// that name get rows.
TEST(GitFlow, OneRowPerOtherBranchWithEscapedNames) {
    GitSnapshot git{.is_repo = true, .branch = "main", .branches = {"feature", "main", "a&\"b"}};
    std::string page = gitflow(ProjectModel{.git = git});
    EXPECT_TRUE(has(page, "<h3>Branch Controls</h3><div>Current: <code>main</code></div>"));
    EXPECT_TRUE(has(page,
                    "<div class=\"actions\" style=\"margin-top:8px\"><form method=\"post\" action=\"/git/checkout\">"
                    "<input type=\"hidden\" name=\"branch\" value=\"feature\"><button class=\"primary\">checkout "
                    "feature</button></form><form method=\"post\" action=\"/git/merge\" "
                    "onsubmit=\"localStorage.setItem('kemb-tab','conflicts')\"><input type=\"hidden\" name=\"branch\" "
                    "value=\"feature\"><button>merge into main</button></form></div>"));
    // & and " become &amp; and &quot; both in the hidden value and in the button text.
    EXPECT_TRUE(has(page, "value=\"a&amp;&quot;b\"><button class=\"primary\">checkout a&amp;&quot;b</button>"));
    EXPECT_FALSE(has(page, "checkout main"));
    EXPECT_TRUE(has(page, "<form class=\"actions\" method=\"post\" action=\"/git/branch\"><input name=\"branch\" "
                          "placeholder=\"branch name\"><button>create and checkout</button></form>"));
    EXPECT_TRUE(has(page, "<form method=\"post\" action=\"/git/commit\"><input name=\"message\" "
                          "placeholder=\"commit message\""));
    EXPECT_TRUE(has(page, "<button class=\"primary\">stage all and commit</button></form></div>"));

    // When the current branch is the only one, no checkout form is written at all.
    GitSnapshot single{.is_repo = true, .branch = "main", .branches = {"main"}};
    EXPECT_FALSE(has(gitflow(ProjectModel{.git = single}), "/git/checkout"));
}

// fresh has no status, commits or graph, so the panel reads clean, the timeline is empty and the
// graph shows its placeholder.
TEST(GitFlow, WorkingTreeTimelineAndGraph) {
    GitSnapshot fresh{.is_repo = true, .branch = "main"};
    std::string page = gitflow(ProjectModel{.git = fresh});
    EXPECT_TRUE(has(page, "<h3>Working Tree</h3><div class=\"muted\">Working tree clean.</div></div></div>"
                          "<h3>Commit Timeline</h3><div class=\"gitgraph\"></div><h3>Raw Branch Graph</h3>"
                          "<pre>(no commits yet)</pre></section>"));

    // Status lines keep their leading spaces, and the two commits keep input order with numbers 1
    // and 2.
    GitSnapshot busy{.is_repo = true,
                     .branch = "main",
                     .commits = {"b2 second <fix>", "a1 first"},
                     .status = {"?? new&.py", " M app.py"},
                     .graph = "* b2 second <fix>\n* a1 first"};
    page = gitflow(ProjectModel{.git = busy});
    // The & in the file name is escaped, and the trailing "</div></div>" closes the panel and the
    // grid.
    EXPECT_TRUE(has(page, "<h3>Working Tree</h3><div><code>?? new&amp;.py</code></div><div><code> M app.py</code>"
                          "</div></div></div>"));
    EXPECT_TRUE(has(page, "<div class=\"gitgraph\"><div class=\"commit\"><div class=\"dot\">1</div><div class=\"box\">"
                          "<code>b2 second &lt;fix&gt;</code></div></div><div class=\"commit\"><div class=\"dot\">2"
                          "</div><div class=\"box\"><code>a1 first</code></div></div></div>"));
    EXPECT_TRUE(has(page, "<pre>* b2 second &lt;fix&gt;\n* a1 first</pre>"));
}

TEST(Conflicts, AbortFormFollowsGitAndCardsFollowMarkers) {
    FileInsight clean{.path = "clean.py", .content = "x = 1\n"};
    // The content holds markers, quotes, an ampersand, a closing textarea tag and a script tag.
    FileInsight app{.path = "app.py",
                    .has_conflict_markers = true,
                    .conflict_note = "Merge conflict markers found.",
                    .content = "<<<<<<< HEAD\nx = \"a\" & 1\n=======\n</textarea><script>\n>>>>>>> feature\n"};
    GitSnapshot merging{.is_repo = true, .branch = "main", .conflicts = {"app.py"}};

    std::string page = conflicts(ProjectModel{.files = {clean, app}, .git = merging});
    // With git reporting app.py as conflicted, the abort form comes first and the card directly
    // after it.
    EXPECT_TRUE(page.starts_with("<section id=\"conflicts\" class=\"tab\"><h2>Merge Conflicts</h2><form method=\"post\" "
                                 "action=\"/git/abort\" style=\"margin-bottom:12px\"><button>abort merge</button>"
                                 "</form><div class=\"file danger\">"));
    EXPECT_FALSE(has(page, std::string(no_conflicts_panel)));
    // The whole file, escaped, so its text cannot close the text area early.
    EXPECT_TRUE(has(page,
                    "<div class=\"file danger\"><h3><code>app.py</code></h3><div class=\"muted\">Merge conflict markers "
                    "found.</div><form method=\"post\" action=\"/file/save\"><input type=\"hidden\" name=\"path\" "
                    "value=\"app.py\"><textarea name=\"content\" spellcheck=\"false\">\n&lt;&lt;&lt;&lt;&lt;&lt;&lt; "
                    "HEAD\nx = &quot;a&quot; &amp; 1\n=======\n&lt;/textarea&gt;&lt;script&gt;\n&gt;&gt;&gt;&gt;&gt;"
                    "&gt;&gt; feature\n</textarea><button class=\"primary\">save resolved file</button></form></div>"
                    "</section>"));
    // A file without markers gets no card, even while a merge is active.
    EXPECT_FALSE(has(page, "clean.py"));

    // Markers without a merge (a Markdown underline, say) still get a card, but no abort form.
    page = conflicts(ProjectModel{.files = {app}});
    // Without git conflicts the panel is written first, and the card still follows it.
    EXPECT_TRUE(has(page, std::string(no_conflicts_panel) + "<div class=\"file danger\">"));
    EXPECT_FALSE(has(page, "/git/abort"));
    // Git's unmerged list alone decides the abort form, even when no file holds markers.
    page = conflicts(ProjectModel{.files = {clean}, .git = merging});
    EXPECT_TRUE(has(page, "/git/abort"));
    EXPECT_FALSE(has(page, "<textarea"));
}

TEST(Conflicts, LeadingEmptyLineSurvivesTheTextArea) {
    // An HTML parser drops one line feed directly after <textarea>; the card writes its own.
    FileInsight file{.path = "notes.md", .has_conflict_markers = true, .content = "\n=======\n"};
    // Content that begins with a line feed shows two in a row after the tag: the written one,
    // which the parser drops, and the file's own.
    EXPECT_TRUE(has(conflicts(ProjectModel{.files = {file}}), "spellcheck=\"false\">\n\n=======\n</textarea>"));
}
