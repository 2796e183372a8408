#pragma once
// The whole picture of a project, rebuilt from disk and git on every call.
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/records.h"
#include "model/git_snapshot.h"
#include "project/manifest.h"

struct ProjectModel {
    std::string name = "python-project";
    std::string python;
    std::vector<PackageSpec> packages;
    std::vector<FileInsight> files;
    GitSnapshot git;
};

// Builds the model and rewrites flow.toml when its text changed (unless a file holds conflict markers).
ProjectModel refresh_model(const std::filesystem::path& project_root);
