#include "model/git_snapshot.h"

#include <array>
#include <string_view>
#include <system_error>

#include "cli/shell.h"
#include "cli/text.h"

namespace {
// The short-status codes git uses for unmerged paths, each followed by one space.
constexpr std::array<std::string_view, 7> unmerged_codes = {"UU", "AA", "DD", "AU", "UA", "DU", "UD"};

// Read-only commands; --no-optional-locks keeps git from taking the index lock for a
// status refresh, so the user's own git commands never meet a stale index.lock.
std::string run_git(const std::filesystem::path& root, std::string_view arguments) {
    std::string line = "git --no-optional-locks ";
    line += arguments;
    return capture_output(in_directory(root, line));
}

// Each line of the output, trimmed, without the empty ones.
std::vector<std::string> trimmed_lines(std::string_view output) {
    std::vector<std::string> lines;
    for (std::string_view line : split_lines(output)) {
        std::string_view trimmed = trim_view(line);
        if (!trimmed.empty()) lines.emplace_back(trimmed);
    }
    return lines;
}

// The path of an unmerged entry, or an empty view when the status line is no such entry.
std::string_view unmerged_path(std::string_view status_line) {
    if (status_line.size() < 3 || status_line[2] != ' ') return {};
    for (std::string_view code : unmerged_codes)
        if (status_line.starts_with(code)) return trim_view(status_line.substr(3));
    return {};
}
}  // namespace

GitSnapshot take_git_snapshot(const std::filesystem::path& root) {
    GitSnapshot snapshot;
    std::error_code error;
    if (!std::filesystem::exists(root / ".git", error) || !command_exists("git")) return snapshot;
    snapshot.is_repo = true;
    snapshot.branch = trim_whitespace(run_git(root, "branch --show-current"));
    snapshot.branches = trimmed_lines(run_git(root, "branch --format='%(refname:short)'"));
    snapshot.status = trimmed_lines(run_git(root, "status --short"));
    for (const std::string& line : snapshot.status) {
        std::string_view path = unmerged_path(line);
        if (!path.empty()) snapshot.conflicts.emplace_back(path);
    }
    snapshot.commits = trimmed_lines(run_git(root, "log --oneline --decorate --all -16 2>/dev/null"));
    snapshot.graph = run_git(root, "log --graph --decorate --oneline --all -24 2>/dev/null");
    return snapshot;
}
