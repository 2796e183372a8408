/*
 * Implements the add, remove, python/use and list subcommands over kemb.json. Each handler first
 * calls require_manifest, which throws when the file is absent, then loads the manifest, changes
 * it in memory and saves it. add and remove call write_requirements after save_manifest, so
 * requirements.txt is regenerated from the saved package list. A usage error returns code 2 before
 * the manifest is loaded or written.
 */
#include "project/commands.h"

#include <algorithm>

#include "cli/files.h"
#include "env/environment.h"
#include "project/manifest.h"
#include "project/packages.h"

CommandResult handle_add(const std::filesystem::path& project_root, const Arguments& args) {
    require_manifest(project_root);
    // An empty name would be written but never read back, so it is refused like a missing one.
    if (args.size() < 2 || args[1].empty()) return {2, "Usage: kemb add <package> [version]"};
    ProjectManifest manifest = load_manifest(project_root);
    // args[2], when present, is the version; without it the version is empty, which the manifest
    // reads as any version.
    PackageSpec given{args[1], args.size() > 2 ? args[2] : std::string()};
    auto found = std::find_if(manifest.packages.begin(), manifest.packages.end(),
                              [&](const PackageSpec& p) { return p.name == given.name; });
    // A package already listed keeps its place and only its version changes, so `add requests`
    // after `add requests 2.31.0` clears the pin to empty rather than adding a second entry.
    if (found != manifest.packages.end())
        found->version = given.version;
    else
        manifest.packages.push_back(given);
    save_manifest(project_root, manifest);
    write_requirements(project_root, manifest);
    return {0, "Added " + requirement_line(given) + "."};
}

CommandResult handle_remove(const std::filesystem::path& project_root, const Arguments& args) {
    require_manifest(project_root);
    if (args.size() < 2) return {2, "Usage: kemb remove <package>"};
    ProjectManifest manifest = load_manifest(project_root);
    const std::string& name = args[1];
    // erase_if removes every entry with this name, duplicates included, and returns how many it
    // removed.
    size_t removed = std::erase_if(manifest.packages, [&](const PackageSpec& p) { return p.name == name; });
    // The manifest and requirements.txt are rewritten even when nothing matched, and both outcomes
    // return code 0.
    save_manifest(project_root, manifest);
    write_requirements(project_root, manifest);
    if (removed > 0) return {0, "Removed " + name + "."};
    return {0, "Package was not configured: " + name};
}

CommandResult handle_python_version(const std::filesystem::path& project_root, const Arguments& args) {
    require_manifest(project_root);
    if (args.size() < 2) return {2, "Usage: kemb python <version> OR kemb use <version>"};
    const std::string& version = args[1];
    // Only the `python` form installs the version first, and a failure result from
    // install_python_version is returned before the manifest is touched; `use` records the version
    // without installing it.
    if (args[0] == "python") {
        if (auto failure = install_python_version(version)) return *failure;
    }
    ProjectManifest manifest = load_manifest(project_root);
    manifest.python = version;
    save_manifest(project_root, manifest);
    // .python-version gets the same version plus a newline, kept in step with manifest.python.
    write_text_file(project_root / ".python-version", version + "\n");
    return {0, "Project Python version set to " + version + "."};
}

CommandResult handle_list(const std::filesystem::path& project_root) {
    require_manifest(project_root);
    ProjectManifest manifest = load_manifest(project_root);
    std::string text = "Project: " + manifest.name + "\n";
    // An empty python field shows as (not set) and an empty package list as (none), so each
    // section always prints a line.
    text += "Python: " + (manifest.python.empty() ? std::string("(not set)") : manifest.python) + "\n";
    text += "Packages:\n";
    if (manifest.packages.empty()) text += "  (none)\n";
    for (const PackageSpec& package : manifest.packages) text += "  - " + requirement_line(package) + "\n";
    return {0, text};
}
