/*
 * Holds what take_git_snapshot reads from git for a project; all fields stay empty without a
 * repository or git program.
 */
#pragma once
// The repository state as git prints it.
#include <filesystem>
#include <string>
#include <vector>

struct GitSnapshot {
    bool is_repo = false;
    std::string branch;
    std::vector<std::string> branches;
    std::vector<std::string> commits;
    std::vector<std::string> status;
    std::vector<std::string> conflicts;
    std::string graph;
};

GitSnapshot take_git_snapshot(const std::filesystem::path& root);
