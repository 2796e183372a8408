/*
 * Creates a new project in project_root. The name comes from args[1] or the directory name, and
 * the Python version from python3 when command_exists finds it. handle_init writes kemb.json with
 * no packages, then requirements.txt and .python-version. It adds a main.py starter only when
 * nothing exists at that path, and finally calls refresh_model. The starter embeds the project
 * name in a Python string literal.
 */
#include "project/init.h"

#include <string>
#include <string_view>
#include <system_error>

#include "cli/files.h"
#include "cli/shell.h"
#include "cli/text.h"
#include "model/model.h"
#include "project/manifest.h"
#include "project/packages.h"

namespace {
// The starter script is these two pieces with the escaped project name placed between them.
constexpr std::string_view main_py_head = "def main():\n    print(\"Hello from ";
constexpr std::string_view main_py_tail = "\")\n\n\nif __name__ == \"__main__\":\n    main()\n";

// args[1] wins when given; otherwise the root's last component is used, which std::filesystem
// returns empty for a path ending in a separator, so such a root falls back to python-project.
std::string project_name(const std::filesystem::path& project_root, const Arguments& args) {
    if (args.size() >= 2) return args[1];
    std::string directory = project_root.filename().string();
    return directory.empty() ? "python-project" : directory;
}

// Empty when python3 is not found, so kemb.json then records no version and .python-version holds
// only a newline.
std::string system_python_version() {
    if (!command_exists("python3")) return {};
    return trim_whitespace(capture_output("python3 -c 'import platform; print(platform.python_version())'"));
}

bool something_exists(const std::filesystem::path& path) {
    std::error_code error;
    // symlink_status is used so a dangling symlink named main.py still counts as present and is
    // not written through; if the query fails, the path is treated as absent.
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

// The name goes inside a double-quoted Python literal, so the bytes that would end or
// break that literal are written as its escapes; print() then shows the name unchanged.
std::string python_string_body(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: out += c;
        }
    }
    return out;
}

// Example: the name demo gives a script whose main() prints Hello from demo.
std::string starter_script(std::string_view name) {
    std::string script(main_py_head);
    script += python_string_body(name);
    script += main_py_tail;
    return script;
}
}  // namespace

CommandResult handle_init(const std::filesystem::path& project_root, const Arguments& args) {
    ProjectManifest manifest;
    manifest.name = project_name(project_root, args);
    manifest.python = system_python_version();
    save_manifest(project_root, manifest);
    write_requirements(project_root, manifest);
    write_text_file(project_root / ".python-version", manifest.python + "\n");
    const std::filesystem::path main_py = project_root / "main.py";
    if (!something_exists(main_py)) write_text_file(main_py, starter_script(manifest.name));
    refresh_model(project_root);
    return {0, "Created kemb project '" + manifest.name + "' with main.py and flow.toml."};
}
