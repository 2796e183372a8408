#include "env/run.h"

#include <string>
#include <system_error>
#include <unordered_set>

#include "cli/files.h"
#include "cli/shell.h"
#include "cli/text.h"
#include "env/environment.h"
#include "project/packages.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* run_usage = "Usage: kemb run <file.py> [args...]";
constexpr const char* script_failed = "Program exited with a non-zero status.";

// The bytes a regular-expression \s matches in a byte string.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool is_name_start(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool is_name_char(char c) { return is_name_start(c) || (c >= '0' && c <= '9'); }

size_t skip_spaces(std::string_view text, size_t at) {
    while (at < text.size() && is_space(text[at])) ++at;
    return at;
}

// The identifier that follows one or more spaces from `at` on; empty when there is none.
std::string_view name_after_spaces(std::string_view text, size_t at) {
    const size_t start = skip_spaces(text, at);
    if (start == at || start >= text.size() || !is_name_start(text[start])) return {};
    size_t end = start + 1;
    while (end < text.size() && is_name_char(text[end])) ++end;
    return text.substr(start, end - start);
}

// A package covers the name it is recorded under and the name it exports as. The export is
// taken without its pin, so a pinned cv2 covers `import cv2`.
void cover(std::unordered_set<std::string>& covered, std::string_view name) {
    covered.emplace(name);
    covered.emplace(distribution_alias(name));
}

// The script's text when it is a readable regular file; empty otherwise (the interpreter
// then reports the problem itself). Devices and pipes are never read.
std::string script_text(const fs::path& script) {
    std::error_code error;
    if (!fs::is_regular_file(script, error)) return {};
    try {
        return read_text_file(script);
    } catch (const std::exception&) {
        return {};
    }
}
}  // namespace

std::string_view imported_module(std::string_view line) {
    const size_t start = skip_spaces(line, 0);
    const std::string_view rest = line.substr(start);
    if (rest.starts_with("import")) {
        std::string_view name = name_after_spaces(line, start + 6);
        if (!name.empty()) return name;
    }
    if (rest.starts_with("from")) {
        std::string_view name = name_after_spaces(line, start + 4);
        if (name.empty()) return {};
        const size_t after_name = static_cast<size_t>(name.data() + name.size() - line.data());
        const size_t keyword = skip_spaces(line, after_name);
        if (keyword > after_name && line.substr(keyword).starts_with("import")) return name;
    }
    return {};
}

void add_imported_packages(ProjectManifest& manifest, std::string_view script) {
    std::unordered_set<std::string> covered;
    for (const PackageSpec& package : manifest.packages) cover(covered, package.name);
    for (std::string_view line : split_lines(script)) {
        const std::string_view module = imported_module(line);
        if (module.empty() || is_standard_library_module(module)) continue;
        const std::string_view distribution = distribution_for_import(module);
        if (covered.count(std::string(distribution)) > 0) continue;
        manifest.packages.push_back({std::string(distribution), ""});
        cover(covered, distribution);
    }
}

CommandResult handle_run(const fs::path& project_root, const Arguments& args) {
    require_manifest(project_root);
    if (args.size() < 2) return {2, run_usage};
    ProjectManifest manifest = load_manifest(project_root);

    add_imported_packages(manifest, script_text(project_root / args[1]));
    save_manifest(project_root, manifest);
    write_requirements(project_root, manifest);

    CommandResult installed = handle_install(project_root);
    if (installed.code != 0) return installed;

    std::string command = shell_quote(find_project_python(project_root, manifest));
    for (size_t i = 1; i < args.size(); ++i) {
        command += ' ';
        command += shell_quote(args[i]);
    }
    const int code = exit_status_of(run_shell(command));
    if (code != 0) return {code, script_failed};
    return {0, ""};
}
