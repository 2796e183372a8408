/*
 * Renders the Code Explorer tab: a navigator listing each file's imports and components as
 * buttons, and an inspector holding one article per component, which selectComponent reveals by
 * id. Import lines are classified through imported_module, which pulls the top-level module name
 * out of a Python import statement, and module_explanation, which picks a standard-library,
 * known-package or generic text. Calls from a component are split into links to same-file
 * components and a capped list of other names. The tab section and its inner containers are left
 * open for render_dashboard_page to close.
 */
#include "track/page_explorer.h"

#include <array>
#include <filesystem>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "cli/text.h"
#include "project/packages.h"
#include "track/html.h"

namespace {
struct KnownDependency {
    std::string_view fragment;  // looked for anywhere in the import line
    std::string_view explanation;
};

constexpr std::string_view standard_library_text =
    "Python standard library. It is included with Python, so kemb does not need to install a separate package for it.";
constexpr std::string_view project_module_text = "Code from another Python file in this repository.";
constexpr std::string_view external_module_text = "External module imported by this file.";

// Tested in this order; the first fragment found in the line wins.
constexpr std::array<KnownDependency, 5> known_dependencies{{
    {"torch", "PyTorch dependency for tensors, neural-network layers, training, or data loading."},
    {"cv2", "OpenCV dependency for image/video loading and computer-vision operations."},
    {"numpy", "Numerical computing dependency, usually for arrays and vectorized math."},
    {"pandas", "Data-frame dependency, usually for loading and shaping tabular data."},
    {"sklearn", "Machine-learning utility dependency, often used for datasets, metrics, or preprocessing."},
}};

// At most this many non-project calls are listed per component, and further ones are dropped
// without notice; project calls are not capped.
constexpr size_t library_call_limit = 16;

using StemSet = std::unordered_set<std::string>;

// Project modules are recognised by file stem only: "app/util.py" gives "util", so two files with
// the same stem in different folders count as one.
StemSet file_stems(const ProjectModel& model) {
    StemSet stems;
    for (const FileInsight& file : model.files) stems.insert(std::filesystem::path(file.path).stem().string());
    return stems;
}

void append_search_box(std::string& page) {
    page +=
        "<div class=\"search\"><input type=\"search\" placeholder=\"Find a function or class\" "
        "oninput=\"filterComponents(this.value)\"></div>";
}

// The tag checks the standard library before project stems, but the text checks project stems
// first. A project file named like a standard module is therefore tagged standard library yet
// described as project code.
void append_module_box(std::string& page, const std::string& line, const StemSet& stems) {
    std::string module = imported_module(line);
    bool standard = is_standard_library_module(module);
    bool in_project = stems.count(module) != 0;
    page += "<div class=\"box\" style=\"margin-top:6px\"><code>";
    append_escaped(page, line);
    page += "</code> ";
    if (standard)
        page += "<span class=\"tag std\">standard library</span>";
    else if (in_project)
        page += "<span class=\"tag\">project module</span>";
    else
        page += "<span class=\"tag dep\">installed package</span>";
    page += "<div class=\"muted\" style=\"margin-top:5px\">";
    append_escaped(page, in_project ? project_module_text : module_explanation(line));
    page += "</div></div>";
}

// The imports block appears only when the file has imports. Every component gets a button whose
// data-component and selectComponent argument are the same id as its article in the inspector.
void append_file_group(std::string& page, const FileInsight& file, const StemSet& stems) {
    page += "<div class=\"filegroup\"><h3><code>";
    append_escaped(page, file.path);
    page += "</code></h3>";
    if (!file.imports.empty()) {
        page += "<details class=\"module\"><summary>Imported modules <span class=\"muted\">(";
        page += std::to_string(file.imports.size());
        page += ")</span></summary><div class=\"detail\">";
        for (const std::string& line : file.imports) append_module_box(page, line, stems);
        page += "</div></details>";
    }
    for (const Component& component : file.components) {
        std::string id = component_id(file.path, component);
        page += "<button class=\"component-button\" data-component=\"";
        page += id;
        page += "\" onclick=\"selectComponent('";
        page += id;
        page += "')\"><b>";
        append_escaped(page, component.name);
        page += "</b> <small>";
        append_escaped(page, component.stage);
        page += " &middot; lines ";
        page += std::to_string(component.start_line);
        page += '-';
        page += std::to_string(component.end_line);
        page += "</small></button>";
    }
    page += "</div>";
}

void append_contract(std::string& page, const Component& component) {
    page += "<div class=\"contract\"><div class=\"contract-cell\"><div class=\"contract-label\">Receives</div>";
    if (component.inputs.empty()) page += "<span class=\"muted\">No detected parameters</span>";
    for (const std::string& input : component.inputs) {
        page += "<span class=\"pill\">";
        append_escaped(page, input);
        page += "</span>";
    }
    page += "</div><div class=\"contract-cell\"><div class=\"contract-label\">Produces</div>";
    // Output is written as a single escaped string. Side effects have no placeholder, so an empty
    // list leaves that cell with only its label.
    append_escaped(page, component.output);
    page += "</div><div class=\"contract-cell\"><div class=\"contract-label\">Side effects</div>";
    for (const std::string& effect : component.side_effects) {
        page += "<div>";
        append_escaped(page, effect);
        page += "</div>";
    }
    page += "</div></div>";
}

// A call is a project call when a component of the same file bears its name; the first such
// component is where its button leads.
using ComponentsByName = std::unordered_map<std::string_view, const Component*>;

ComponentsByName components_by_name(const FileInsight& file) {
    ComponentsByName first;
    // emplace ignores later duplicates, so a name keeps its first component. The keys view the
    // components' own names and stay valid only while file does.
    for (const Component& component : file.components) first.emplace(component.name, &component);
    return first;
}

void append_calls(std::string& page, const FileInsight& file, const Component& component,
                  const ComponentsByName& by_name) {
    std::vector<std::pair<const std::string*, const Component*>> project_calls;
    std::vector<const std::string*> library_calls;
    for (const std::string& call : component.calls) {
        // A call naming a component of the same file, even the component itself, becomes a link;
        // repeated calls stay repeated.
        auto target = by_name.find(call);
        if (target != by_name.end())
            project_calls.emplace_back(&call, target->second);
        else if (library_calls.size() < library_call_limit)
            library_calls.push_back(&call);
    }
    if (!project_calls.empty()) {
        page += "<h3>Next project functions</h3><div class=\"actions\">";
        for (const auto& [call, target] : project_calls) {
            page += "<button class=\"primary\" onclick=\"selectComponent('";
            page += component_id(file.path, *target);
            page += "')\">";
            append_escaped(page, *call);
            page += "</button>";
        }
        page += "</div>";
    }
    if (!library_calls.empty()) {
        page += "<h3>Library calls</h3>";
        for (const std::string* call : library_calls) {
            page += "<span class=\"pill\">";
            append_escaped(page, *call);
            page += "</span>";
        }
    }
}

void append_line_help(std::string& page, const Component& component) {
    // Components without line notes get no line-by-line section at all.
    if (component.lines.empty()) return;
    page += "<details class=\"line-help\"><summary>Explain this function line by line <span class=\"muted\">(";
    page += std::to_string(component.lines.size());
    page += " steps)</span></summary>";
    for (const LineNote& note : component.lines) {
        page += "<div class=\"line-row\"><div class=\"line-number\">";
        page += std::to_string(note.number);
        page += "</div><div class=\"line-code\">";
        append_escaped(page, note.code);
        page += "</div><div class=\"line-meaning\">";
        append_escaped(page, note.explanation);
        page += "</div></div>";
    }
    page += "</details>";
}

void append_article(std::string& page, const FileInsight& file, const Component& component,
                    const ComponentsByName& by_name) {
    // This id must equal the one used by the navigator and by call links so that selectComponent
    // can find the article.
    page += "<article class=\"component-view\" id=\"";
    page += component_id(file.path, component);
    page += "\"><div class=\"muted\"><code>";
    append_escaped(page, file.path);
    page += ':';
    page += std::to_string(component.start_line);
    page += "</code></div><h2 style=\"margin-top:8px\">";
    append_escaped(page, component.name);
    page += " <span class=\"stage-badge\">";
    append_escaped(page, component.stage);
    page += "</span></h2><div class=\"purpose\"><b>Purpose:</b> ";
    append_escaped(page, component.explanation);
    page += "</div>";
    append_contract(page, component);
    page += "<div class=\"box\"><b>Definition</b><div><code>";
    append_escaped(page, component.signature);
    page += "</code></div></div>";
    append_calls(page, file, component, by_name);
    append_line_help(page, component);
    page += "<div class=\"source-head\"><h3>Source code</h3><span class=\"muted\">lines ";
    page += std::to_string(component.start_line);
    page += '-';
    page += std::to_string(component.end_line);
    page += "</span></div><pre class=\"source\">";
    append_escaped(page, component.source);
    page += "</pre></article>";
}
}  // namespace

// Examples: "from os.path import join" gives "os", "import numpy as np" gives "numpy", and "import
// a, b" gives "a". A relative "from .pkg import x" gives an empty name because the cut at the
// first dot falls at position 0. Lines starting with neither keyword are cut the same way from
// their start.
std::string imported_module(std::string_view import_line) {
    std::string_view text = trim_view(import_line);
    std::string_view module = text;
    if (text.starts_with("from ")) {
        // Without " import ", the rest of the line is kept and is cut below at the first space,
        // comma or dot.
        size_t end = text.find(" import ", 5);
        module = text.substr(5, end == std::string_view::npos ? std::string_view::npos : end - 5);
    } else if (text.starts_with("import ")) {
        module = text.substr(7);
    }
    module = module.substr(0, module.find_first_of(" ,."));
    return trim_whitespace(module);
}

std::string_view module_explanation(std::string_view import_line) {
    // Known fragments are plain substrings of the whole line, so "import torchvision" matches
    // torch, and any line containing "numpy" anywhere matches numpy.
    if (is_standard_library_module(imported_module(import_line))) return standard_library_text;
    for (const KnownDependency& known : known_dependencies)
        if (import_line.find(known.fragment) != std::string_view::npos) return known.explanation;
    return external_module_text;
}

void render_explorer_tab(std::string& page, const std::filesystem::path&, const ProjectModel& model) {
    page += "<section id=\"components\" class=\"tab\"><h2>Code Explorer</h2><div class=\"explorer\"><aside class=\"navigator\">";
    append_search_box(page);
    StemSet stems = file_stems(model);
    // Files with neither components nor imports get no group in the navigator; the inspector loop
    // below still visits them and simply adds nothing.
    for (const FileInsight& file : model.files)
        if (!file.components.empty() || !file.imports.empty()) append_file_group(page, file, stems);
    page += "</aside><div class=\"inspector\">";
    for (const FileInsight& file : model.files) {
        // The map is built per file, so call links only lead to components of the caller's own
        // file.
        ComponentsByName by_name = components_by_name(file);
        for (const Component& component : file.components) append_article(page, file, component, by_name);
    }
}
