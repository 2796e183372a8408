/*
 * Renders the Code Flow tab in three parts. First comes a board with one lane per stage holding
 * each file's top-level components. Next is a startup row of functions reached from each file's
 * main, then collapsible warning lists per file. main_call_path supplies the startup row: it
 * locates main in a file and orders the other top-level defs by where main's source first mentions
 * them. Everything is appended to the caller's page string in model order.
 */
#include "track/page_codeflow.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "track/html.h"

namespace {
// Lane order is also the colour order of the style sheet.
constexpr std::array<std::string_view, 6> stage_lanes{"Entry", "Input", "Processing", "State", "Output", "Infrastructure"};

// Opens a button that calls openComponent with the id; the caller writes the label and the closing
// tag.
void append_open_button(std::string& page, std::string_view attributes, const std::string& id) {
    page += "<button";
    page += attributes;
    page += " onclick=\"openComponent('";
    page += id;  // letters, digits and dashes only
    page += "')\">";
}

void render_lane(std::string& page, std::string_view lane, const ProjectModel& model) {
    page += "<div class=\"stage-lane\"><div class=\"stage-title\">";
    page += lane;
    page += "</div>";
    bool any = false;
    for (const FileInsight& file : model.files) {
        for (const Component& component : file.components) {
            // Only components at indent 0 whose stage exactly equals the lane name appear.
            // Methods, nested defs and components whose stage is outside stage_lanes are shown in
            // no lane.
            if (component.indent != 0 || component.stage != lane) continue;
            any = true;
            append_open_button(page, " class=\"stage-item\"", component_id(file.path, component));
            page += "<b>";
            append_escaped(page, component.name);
            page += "</b><small>";
            append_escaped(page, file.path);
            page += "</small></button>";
        }
    }
    if (!any) page += "<div class=\"muted\">No top-level component</div>";
    page += "</div>";
}

// Steps from all files run together in one row, file after file, with an arrow before every step
// except the very first.
void render_startup_row(std::string& page, const ProjectModel& model) {
    bool first = true;
    for (const FileInsight& file : model.files) {
        for (const Component* step : main_call_path(file)) {
            if (!first) page += "<span class=\"arrow\">&#8594;</span>";
            first = false;
            append_open_button(page, " title=\"Open function explanation\"", component_id(file.path, *step));
            append_escaped(page, step->name);
            page += "</button>";
        }
    }
    if (first) page += "<span class=\"muted\">No main() call path was detected.</span>";
}

void render_warnings(std::string& page, const ProjectModel& model) {
    for (const FileInsight& file : model.files) {
        if (file.warnings.empty()) continue;
        page += "<details class=\"module warn\"><summary>Review ";
        page += std::to_string(file.warnings.size());
        // A count of 1 gives "warning"; any other count gives "warnings".
        page += file.warnings.size() == 1 ? " warning in " : " warnings in ";
        append_escaped(page, file.path);
        page += "</summary><div class=\"detail\">";
        for (const std::string& warning : file.warnings) {
            page += "<div class=\"box warn\" style=\"margin-top:6px\">";
            append_escaped(page, warning);
            page += "</div>";
        }
        page += "</div></details>";
    }
}
}  // namespace

std::vector<const Component*> main_call_path(const FileInsight& file) {
    const Component* main = nullptr;
    // The loop keeps overwriting, so the last component named main wins, whatever its kind or
    // indent.
    for (const Component& component : file.components)
        if (component.name == "main") main = &component;
    if (main == nullptr) return {};

    std::vector<std::pair<size_t, const Component*>> found;
    for (const Component& component : file.components) {
        // Candidates are top-level defs other than main; classes and methods are skipped.
        if (component.name == "main" || component.kind != "def" || component.indent != 0) continue;
        // Plain substring search: a name inside a longer word or a comment counts too.
        size_t position = main->source.find(component.name);
        if (position != std::string::npos) found.emplace_back(position, &component);
    }
    // Stable sort on the first-mention position. For main source "save(loader())", save sorts
    // before loader. load is found at the same offset inside "loader", and because it comes
    // earlier in file order it stays before loader.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Component*> steps;
    steps.reserve(found.size());
    for (const auto& entry : found) steps.push_back(entry.second);
    return steps;
}

void render_codeflow_tab(std::string& page, const ProjectModel& model) {
    page +=
        "<section id=\"codeflow\" class=\"tab\"><h2>Program Architecture</h2><div class=\"muted\">Functions are "
        "grouped by responsibility. Select any function to inspect its contract and source.</div>";
    page += "<div class=\"stage-board\" style=\"margin-top:14px\">";
    for (std::string_view lane : stage_lanes) render_lane(page, lane, model);
    page += "</div><h3>Startup order from main()</h3><div class=\"runtime\">";
    render_startup_row(page, model);
    page += "</div>";
    render_warnings(page, model);
    page += "</section>";
}
