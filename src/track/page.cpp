/*
 * Builds the whole dashboard as one HTML string by appending pieces in document order: the head
 * with the embedded style sheet, the script, the header with metric cards, the tab bar, each tab
 * section and the help dialog. Several helpers leave elements open for later ones to close, so the
 * order of calls in render_dashboard_page matters. The script is cut once into parts around its
 * live-reload block, so each page can drop that block or fill in its interval.
 */
#include "track/page.h"

#include "model/source_version.h"
#include "track/html.h"
#include "track/page_assets.h"
#include "track/page_tabs.h"

namespace {
struct TabButton {
    std::string_view id;
    std::string_view label;
};

// Each id must match the id of a tab section and is passed to showTab. Only "overview" starts
// active, which matches the active class on the Overview section.
const TabButton tab_buttons[] = {
    {"overview", "Overview"},     {"codeflow", "Code Flow"},          {"gitflow", "Git Flow"},
    {"conflicts", "Conflicts"},   {"components", "Code Explorer"},
};

struct HelpParagraph {
    std::string_view term;
    std::string_view text;
};

const HelpParagraph help_paragraphs[] = {
    {"Code Flow", "shows the short startup story. Each step opens the function responsible for that work."},
    {"Code Explorer",
     "keeps the project compact: choose one function to see its purpose, calls, exact source, and optional "
     "line-by-line explanation."},
    {"flow.toml",
     "stores the same detected files, functions, calls, source, and explanations. It is regenerated when tracked "
     "source changes."},
    {"Import labels",
     "distinguish modules already included with Python from packages kemb must install and files belonging to this "
     "repository."},
    {"Git Flow", "is the repository timeline; Conflicts contains files that need a merge decision."},
};

// page.js ends with the load handler; its live-reload block starts at this comment and runs
// up to the handler's closing "});", with the interval written as KEMB_WATCH_MS.
constexpr std::string_view live_reload_marker = "  // live reload";
constexpr std::string_view interval_placeholder = "KEMB_WATCH_MS";
// This is searched from the end, so it finds the last "});" in the script, which is taken as the
// load handler's closing.
constexpr std::string_view handler_end = "});";

struct ScriptParts {
    std::string_view before_live_reload;
    std::string_view live_reload_before_interval;
    std::string_view live_reload_after_interval;
};

// Example: for the script "A  // live reload B KEMB_WATCH_MS C});" the parts are "A", "  // live
// reload B " and " C". The trailing "});" belongs to none of them and is written back by
// append_script. The placeholder is searched only from the marker onward.
ScriptParts script_parts() {
    const std::string_view script = page_script();
    const size_t marker = script.find(live_reload_marker);
    const size_t end = script.rfind(handler_end);
    const size_t interval = script.find(interval_placeholder, marker);
    ScriptParts parts;
    parts.before_live_reload = script.substr(0, marker);
    parts.live_reload_before_interval = script.substr(marker, interval - marker);
    parts.live_reload_after_interval =
        script.substr(interval + interval_placeholder.size(), end - interval - interval_placeholder.size());
    return parts;
}

void append_script(std::string& page, int32_t watch_ms, std::string_view version) {
    // The parts are computed once, on the first call, from the built-in script.
    static const ScriptParts parts = script_parts();
    // The version is written as is inside a single-quoted JavaScript string, and
    // before_live_reload follows the closing quote directly, so the script text must continue that
    // statement.
    page += "<script>const kembSourceVersion='";
    page += version;
    page += "'";
    page += parts.before_live_reload;
    // With watch_ms 0 (--no-watch) the whole live-reload block is left out; with 1200 the
    // placeholder becomes "1200".
    if (watch_ms > 0) {
        page += parts.live_reload_before_interval;
        page += std::to_string(watch_ms);
        page += parts.live_reload_after_interval;
    }
    // Closes the load handler again, since its "});" was cut off in script_parts; this happens
    // whether or not the live-reload block was written.
    page += "});</script>";
}

void append_metric(std::string& page, std::string_view label, std::string_view value) {
    page += "<div class=\"metric\"><div class=\"muted\">";
    page += label;
    page += "</div><b>";
    page += value;
    page += "</b></div>";
}

// Leaves main open; render_dashboard_page closes it after the tabs.
void append_header_and_metrics(std::string& page, const std::filesystem::path& root, const ProjectModel& model) {
    page += "<header><h1>kemb track</h1><div class=\"muted\">";
    append_escaped(page, root.string());
    page +=
        "</div><span class=\"live\">watching files</span>"
        "<button class=\"help\" title=\"How to read this project\" "
        "onclick=\"document.getElementById('help-dialog').showModal()\">?</button></header><main>";
    // Counts every component of every file, including methods and nested functions, which the Code
    // Flow board leaves out.
    size_t components = 0;
    for (const FileInsight& file : model.files) components += file.components.size();
    page += "<div class=\"top\">";
    append_metric(page, "Project", html_escape(model.name));
    // An empty Python version shows "not set". Values are escaped here because append_metric
    // writes its value as is.
    append_metric(page, "Python", model.python.empty() ? std::string("not set") : html_escape(model.python));
    append_metric(page, "Files", std::to_string(model.files.size()));
    append_metric(page, "Components", std::to_string(components));
    page += "</div>";
}

void append_tab_bar(std::string& page) {
    // The outer tabs div stays open around all the tab sections and is closed near the end of
    // render_dashboard_page.
    page += "<div class=\"tabs\"><div class=\"tabbar\">";
    for (const TabButton& tab : tab_buttons) {
        page += tab.id == "overview" ? "<button class=\"active\" data-tab=\"" : "<button data-tab=\"";
        page += tab.id;
        page += "\" onclick=\"showTab('";
        page += tab.id;
        page += "')\">";
        page += tab.label;
        page += "</button>";
    }
    page += "</div>";
}

void append_help_dialog(std::string& page) {
    page +=
        "<dialog id=\"help-dialog\"><div class=\"dialog-head\"><b>How kemb explains a project</b>"
        "<button class=\"icon-button\" title=\"Close help\" "
        "onclick=\"document.getElementById('help-dialog').close()\">&times;</button></div><div class=\"dialog-body\">";
    for (const HelpParagraph& paragraph : help_paragraphs) {
        page += "<p><b>";
        page += paragraph.term;
        page += "</b> ";
        page += paragraph.text;
        page += "</p>";
    }
    page += "</div></dialog>";
}
}  // namespace

void render_overview_tab(std::string& page, const ProjectModel& model) {
    // This section carries the active class, so it is the one shown first, matching the active
    // Overview button.
    page += "<section id=\"overview\" class=\"tab active\"><h2>Project Map</h2><div class=\"grid\"><div class=\"panel\"><h3>Packages</h3>";
    if (model.packages.empty()) page += "<div class=\"muted\">No packages configured.</div>";
    for (const PackageSpec& package : model.packages) {
        page += "<span class=\"pill\">";
        append_escaped(page, package.name);
        // A package with a version shows as name==version; a package without one shows only its
        // name.
        if (!package.version.empty()) {
            page += "==";
            append_escaped(page, package.version);
        }
        page += "</span>";
    }
    page += "</div><div class=\"panel\"><h3>Repository</h3>";
    const GitSnapshot& git = model.git;
    // The counts are the sizes of the snapshot's lists as given, so "recent commits" is however
    // many commits the snapshot holds.
    if (git.is_repo) {
        page += "<div>Current branch <code>";
        append_escaped(page, git.branch);
        page += "</code></div><div class=\"muted\">";
        page += std::to_string(git.branches.size()) + " branches, ";
        page += std::to_string(git.commits.size()) + " recent commits, ";
        page += std::to_string(git.status.size()) + " changed files</div>";
    } else {
        page += "<div class=\"muted\">No git repository detected.</div>";
    }
    page += "</div></div></section>";
}

std::string render_dashboard_page(const std::filesystem::path& root, const ProjectModel& model, int32_t watch_ms,
                                  std::string_view version) {
    std::string page;
    page += "<!doctype html><html><head><meta charset=\"utf-8\">";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">";
    page += "<title>kemb track</title><style>";
    page += page_style_sheet();
    page += "</style></head><body>";
    append_script(page, watch_ms, version);
    append_header_and_metrics(page, root, model);
    append_tab_bar(page);
    render_overview_tab(page, model);
    render_codeflow_tab(page, model);
    render_gitflow_tab(page, model);
    render_conflicts_tab(page, model);
    render_explorer_tab(page, root, model);
    // Closes the inspector, the explorer and the section left open by render_explorer_tab, then
    // the tabs div from append_tab_bar and main from append_header_and_metrics.
    page += "</div></div></section></div></main>";
    append_help_dialog(page);
    page += "</body></html>";
    return page;
}

std::string render_dashboard(const std::filesystem::path& root, const ProjectModel& model, int32_t watch_ms) {
    // Each call asks source_version for root, so every page embeds the version current at render
    // time.
    return render_dashboard_page(root, model, watch_ms, source_version(root));
}
