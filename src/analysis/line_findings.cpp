#include "analysis/line_findings.h"

#include <array>
#include <optional>
#include <string>

#include "analysis/patterns.h"
#include "cli/text.h"

namespace {
struct NoteRule {
    bool exact;  // the whole trimmed line, rather than a part of it
    std::string_view text;
    std::string_view note;
};

constexpr std::array<NoteRule, 10> kNotes = {{
    {true, "import cv2", "The script loads OpenCV as cv2 so it can call image-processing functions."},
    {true, "import torch", "The script loads PyTorch, but this file currently does not use it after the import."},
    {false, "cv2.setNumThreads(0)", "OpenCV threading is disabled/limited before image work begins."},
    {false, "cv2.imread",
     "The script tries to read an image from disk. The returned image should normally be stored in a variable."},
    {false, "RTSP_URL", "This config points the system at a camera stream."},
    {false, "PERSON_MODEL_PATH", "This selects the YOLO model used to detect people."},
    {false, "ITEM_MODEL_PATH", "This selects the YOLO model used to detect custom tracked items."},
    {false, "STOP_EVENT", "This shared stop flag lets threads/processes shut down together."},
    {false, "frame_queue", "Frames move through this queue before inference."},
    {false, "result_queue", "Detection results move through this queue after inference."},
}};

constexpr std::string_view kIgnoredImageWarning =
    "The image returned by cv2.imread is ignored. Use something like image = cv2.imread('test.jpg') and check "
    "whether image is empty.";
constexpr std::string_view kTestImageWarning =
    "This code depends on test.jpg existing in the current working directory.";
constexpr std::string_view kCredentialsWarning =
    "The default RTSP URL contains placeholder credentials. Put real secrets in environment variables, not "
    "committed source.";

bool has(std::string_view text, std::string_view needle) { return text.find(needle) != std::string_view::npos; }
}  // namespace

std::string_view statement_note(std::string_view trimmed) {
    for (const NoteRule& rule : kNotes)
        if (rule.exact ? trimmed == rule.text : has(trimmed, rule.text)) return rule.note;
    return {};
}

std::string_view statement_warning(std::string_view trimmed) {
    if (has(trimmed, "cv2.imread") && !has(trimmed, "=")) return kIgnoredImageWarning;
    if (has(trimmed, "test.jpg")) return kTestImageWarning;
    if (has(trimmed, "username:password")) return kCredentialsWarning;
    return {};
}

void add_line_findings(FileInsight& insight, std::string_view line, int32_t number) {
    if (std::optional<std::string_view> statement = match_import_statement(line))
        add_unique_limited(insight.imports, *statement, kImportLimit);
    const std::string_view trimmed = trim_view(line);
    const std::string_view note = statement_note(trimmed);
    if (!note.empty())
        add_unique_limited(insight.insights, "Line " + std::to_string(number) + ": " + std::string(note), kInsightLimit);
    add_unique_limited(insight.warnings, statement_warning(trimmed), kWarningLimit);
}
