#include "model/model.h"

#include <algorithm>

#include "analysis/scan.h"
#include "model/flow_toml.h"

namespace {
// flow.toml at the top is kemb's own output; a conflicted copy of it must not block its rewrite.
bool blocks_flow_write(const FileInsight& file) { return file.has_conflict_markers && file.path != "flow.toml"; }
}  // namespace

ProjectModel refresh_model(const std::filesystem::path& project_root) {
    ProjectManifest manifest = load_manifest_or_default(project_root);
    ProjectModel model;
    model.name = std::move(manifest.name);
    model.python = std::move(manifest.python);
    model.packages = std::move(manifest.packages);
    model.files = scan_project(project_root);
    model.git = take_git_snapshot(project_root);
    if (std::none_of(model.files.begin(), model.files.end(), blocks_flow_write)) write_flow_model(project_root, model);
    return model;
}
