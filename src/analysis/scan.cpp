#include "analysis/scan.h"

#include <algorithm>
#include <array>

#include "analysis/analyse_file.h"
#include "cli/text.h"

namespace fs = std::filesystem;

namespace {
// Tool, environment and build directories; tested against the whole path text, root included.
constexpr std::array<std::string_view, 5> kSkipFragments = {"/.git/", "/.venv/", "/build/", "/cmake-build-",
                                                            "/__pycache__/"};
constexpr std::array<std::string_view, 6> kSourceExtensions = {".py", ".cpp", ".hpp", ".h", ".cc", ".cxx"};
}  // namespace

bool is_skipped_path(std::string_view path) {
    return std::any_of(kSkipFragments.begin(), kSkipFragments.end(),
                       [&](std::string_view fragment) { return path.find(fragment) != std::string_view::npos; });
}

std::string lowercase_extension(const fs::path& path) { return ascii_lower(path.extension().native()); }

bool is_source_file(const fs::path& path) {
    const std::string extension = lowercase_extension(path);
    return std::find(kSourceExtensions.begin(), kSourceExtensions.end(), extension) != kSourceExtensions.end();
}

fs::path relative_path(const fs::path& file, const fs::path& root) {
    return fs::weakly_canonical(file).lexically_relative(fs::weakly_canonical(root));
}

std::vector<FileInsight> scan_project(const fs::path& root) {
    std::vector<FileInsight> files;
    if (!fs::exists(fs::status(root))) return files;
    // Default options: links to directories are listed but not entered, and any
    // unreadable directory (skipped ones included) ends the scan with an error.
    // relative_path resolves every component of both paths. The root is the same for
    // every file, and a file that is no link resolves to its resolved directory plus its
    // name, so each directory and the root are resolved once.
    const fs::path resolved_root = fs::weakly_canonical(root);
    fs::path directory;
    fs::path resolved_directory;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        if (is_skipped_path(entry.path().native())) continue;
        fs::path resolved;
        if (entry.is_symlink()) {
            resolved = fs::weakly_canonical(entry.path());
        } else {
            if (entry.path().parent_path() != directory) {
                directory = entry.path().parent_path();
                resolved_directory = fs::weakly_canonical(directory);
            }
            resolved = resolved_directory / entry.path().filename();
        }
        files.push_back(analyse_file_at(entry.path(), resolved.lexically_relative(resolved_root).native()));
    }
    std::sort(files.begin(), files.end(),
              [](const FileInsight& a, const FileInsight& b) { return a.path < b.path; });
    return files;
}
