#include "analysis/file_findings.h"

#include <array>

namespace {
struct NameRule {
    std::string_view name;
    std::string_view text;
};

constexpr std::array<NameRule, 5> kRolesByName = {{
    {"kemb.json", "kemb project manifest"},
    {"flow.toml", "generated code-flow model"},
    {"CMakeLists.txt", "C++ build definition"},
    {".python-version", "selected Python runtime"},
    {"requirements.txt", "Python dependency export"},
}};

constexpr std::array<NameRule, 7> kRolesByExtension = {{
    {".py", "Python module or script"},
    {".cpp", "C++ implementation"},
    {".cc", "C++ implementation"},
    {".cxx", "C++ implementation"},
    {".h", "C++ interface/header"},
    {".hpp", "C++ interface/header"},
    {".md", "documentation"},
}};

constexpr std::string_view kJsonRole = "structured data/configuration";
constexpr std::string_view kOtherRole = "project file";

constexpr std::string_view kMainOverview =
    "Main executable script. Read this first to understand startup and top-level runtime flow.";
constexpr std::string_view kPythonOverview =
    "Python source file split into imports, components, call sites, and flow steps.";
constexpr std::string_view kManifestOverview =
    "kemb manifest that records project name, Python version, and package versions.";
constexpr std::string_view kRequirementsOverview =
    "Dependency list used by pip when creating the project environment.";
constexpr std::string_view kLargeOverview =
    "Large project file. Use detected components and git history before editing.";
constexpr std::string_view kSupportOverview = "Project support file.";
constexpr size_t kLargeOverviewLines = 200;

constexpr std::array<std::string_view, 3> kConflictMarkers = {"<<<<<<<", "=======", ">>>>>>>"};
constexpr std::array<std::string_view, 3> kPipelineKeywords = {"RTSP", "YOLO", "multiprocessing"};

constexpr std::string_view kPipelineOverview =
    "Video analytics pipeline. It reads RTSP frames, sends them to YOLO inference workers, associates people "
    "with items, tracks events, writes clips, and starts AI description workers.";
constexpr std::array<std::string_view, 5> kArchitectureInsights = {
    "Architecture: RTSP reader captures frames and pushes them into queues.",
    "Architecture: multiprocessing workers run YOLO inference outside the main process.",
    "Architecture: result consumer associates detected persons and items, then updates event state.",
    "Architecture: rolling frame buffers preserve context so clips include moments before and after an event.",
    "Architecture: main() starts every worker/thread and owns shutdown coordination.",
};

constexpr std::string_view kLargeFileWarning =
    "This is a large single-file system. Splitting configuration, data models, I/O, inference, event logic, "
    "and orchestration into modules would make changes easier to isolate.";

bool holds(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }
}  // namespace

std::string_view file_role(std::string_view file_name, std::string_view extension) {
    for (const NameRule& rule : kRolesByName)
        if (file_name == rule.name) return rule.text;
    for (const NameRule& rule : kRolesByExtension)
        if (extension == rule.name) return rule.text;
    if (extension == ".json") return kJsonRole;
    return kOtherRole;
}

std::string_view file_overview(std::string_view file_name, std::string_view extension, size_t line_count) {
    if (file_name == "main.py") return kMainOverview;
    if (extension == ".py") return kPythonOverview;
    if (file_name == "kemb.json") return kManifestOverview;
    if (file_name == "requirements.txt") return kRequirementsOverview;
    if (line_count > kLargeOverviewLines) return kLargeOverview;
    return kSupportOverview;
}

bool has_conflict_markers(std::string_view content) {
    for (std::string_view marker : kConflictMarkers)
        if (holds(content, marker)) return true;
    return false;
}

bool looks_like_video_pipeline(std::string_view content) {
    for (std::string_view keyword : kPipelineKeywords)
        if (!holds(content, keyword)) return false;
    return true;
}

void add_file_findings(FileInsight& insight, std::string_view file_name, std::string_view extension,
                       size_t line_count) {
    insight.overview = file_overview(file_name, extension, line_count);
    insight.has_conflict_markers = has_conflict_markers(insight.content);
    insight.conflict_note = insight.has_conflict_markers ? std::string(kConflictNote) : std::string();
    if (looks_like_video_pipeline(insight.content)) {
        insight.overview = kPipelineOverview;
        for (std::string_view line : kArchitectureInsights) insight.insights.emplace_back(line);
    }
    if (insight.content.size() > kLargeFileBytes) insight.warnings.emplace_back(kLargeFileWarning);
}
