/*
 * Builds the Git Flow and Conflicts tabs as HTML appended to one page string, from the model's
 * GitSnapshot and file list. Outside a repository the Git Flow tab shows only a hint. Otherwise it
 * writes the controls, the working tree and the timeline in that order, and the first two share a
 * grid that render_controls opens and render_working_tree closes. The Conflicts tab chooses
 * between the abort form and the no-conflicts panel from git's conflict list, then adds one card
 * per file with conflict markers, and every model string passes through append_escaped.
 */
#include "track/page_git.h"

#include "track/html.h"

namespace {
// Writes the checkout and merge forms for one branch. Both post the branch name as a hidden field,
// and the merge button names the current branch as the target.
void render_branch_row(std::string& page, const std::string& branch, const std::string& current) {
    page += "<div class=\"actions\" style=\"margin-top:8px\">";
    page += "<form method=\"post\" action=\"/git/checkout\"><input type=\"hidden\" name=\"branch\" value=\"";
    append_escaped(page, branch);
    page += "\"><button class=\"primary\">checkout ";
    append_escaped(page, branch);
    page += "</button></form>";
    // After the redirect the page reopens on Conflicts, where a failed merge is resolved.
    page +=
        "<form method=\"post\" action=\"/git/merge\" onsubmit=\"localStorage.setItem('kemb-tab','conflicts')\">"
        "<input type=\"hidden\" name=\"branch\" value=\"";
    append_escaped(page, branch);
    page += "\"><button>merge into ";
    append_escaped(page, current);
    page += "</button></form></div>";
}

// Opens the grid and its first panel; the panel closes at the end here, but the grid stays open
// for render_working_tree.
void render_controls(std::string& page, const GitSnapshot& git) {
    page += "<div class=\"grid\"><div class=\"panel\"><h3>Branch Controls</h3><div>Current: <code>";
    append_escaped(page, git.branch);
    page += "</code></div>";
    // The current branch is skipped, so a repository with only one branch gets no checkout or
    // merge rows.
    for (const std::string& branch : git.branches)
        if (branch != git.branch) render_branch_row(page, branch, git.branch);
    page +=
        "<h3>New Branch</h3><form class=\"actions\" method=\"post\" action=\"/git/branch\">"
        "<input name=\"branch\" placeholder=\"branch name\"><button>create and checkout</button></form>";
    page +=
        "<h3>Commit</h3><form method=\"post\" action=\"/git/commit\">"
        "<input name=\"message\" placeholder=\"commit message\" style=\"width:100%;margin-bottom:8px\">"
        "<button class=\"primary\">stage all and commit</button></form></div>";
}

// The final "</div></div>" closes this panel and the grid opened by render_controls, so the two
// must run in this order.
void render_working_tree(std::string& page, const GitSnapshot& git) {
    page += "<div class=\"panel\"><h3>Working Tree</h3>";
    if (git.status.empty()) page += "<div class=\"muted\">Working tree clean.</div>";
    for (const std::string& entry : git.status) {
        page += "<div><code>";
        append_escaped(page, entry);
        page += "</code></div>";
    }
    page += "</div></div>";
}

void render_timeline(std::string& page, const GitSnapshot& git) {
    page += "<h3>Commit Timeline</h3><div class=\"gitgraph\">";
    // Commits are numbered from 1 in the order the snapshot lists them.
    size_t number = 0;
    for (const std::string& commit : git.commits) {
        page += "<div class=\"commit\"><div class=\"dot\">";
        page += std::to_string(++number);
        page += "</div><div class=\"box\"><code>";
        append_escaped(page, commit);
        page += "</code></div></div>";
    }
    page += "</div><h3>Raw Branch Graph</h3><pre>";
    // An empty graph gets a fixed placeholder, so the pre element is never empty.
    append_escaped(page, git.graph.empty() ? std::string_view("(no commits yet)") : std::string_view(git.graph));
    page += "</pre>";
}

// The form posts the path and the whole escaped content to /file/save. Escaping keeps text such as
// "</textarea>" in the content from closing the field early.
void render_conflict_card(std::string& page, const FileInsight& file) {
    page += "<div class=\"file danger\"><h3><code>";
    append_escaped(page, file.path);
    page += "</code></h3><div class=\"muted\">";
    append_escaped(page, file.conflict_note);
    page += "</div><form method=\"post\" action=\"/file/save\"><input type=\"hidden\" name=\"path\" value=\"";
    append_escaped(page, file.path);
    // The browser drops one line feed right after the opening tag, so one is written there:
    // a file that starts with an empty line keeps it when the card is saved.
    page += "\"><textarea name=\"content\" spellcheck=\"false\">\n";
    append_escaped(page, file.content);
    page += "</textarea><button class=\"primary\">save resolved file</button></form></div>";
}
}  // namespace

void render_gitflow_tab(std::string& page, const ProjectModel& model) {
    const GitSnapshot& git = model.git;
    page += "<section id=\"gitflow\" class=\"tab\"><h2>Git Branch And Commit Flow</h2>";
    if (!git.is_repo) {
        page += "<div class=\"muted\">Initialize git to see branch graph, commit order, and conflict state.</div>";
    } else {
        render_controls(page, git);
        render_working_tree(page, git);
        render_timeline(page, git);
    }
    page += "</section>";
}

void render_conflicts_tab(std::string& page, const ProjectModel& model) {
    page += "<section id=\"conflicts\" class=\"tab\"><h2>Merge Conflicts</h2>";
    // The abort form depends only on git's conflict list and the cards only on each file's marker
    // flag, so either can appear without the other.
    if (!model.git.conflicts.empty()) {
        page += "<form method=\"post\" action=\"/git/abort\" style=\"margin-bottom:12px\"><button>abort merge</button></form>";
    } else {
        page +=
            "<div class=\"panel\"><b>No active merge conflicts detected.</b><div class=\"muted\">When git reports "
            "conflict files, they will appear here with editable resolution boxes.</div></div>";
    }
    for (const FileInsight& file : model.files)
        if (file.has_conflict_markers) render_conflict_card(page, file);
    page += "</section>";
}
