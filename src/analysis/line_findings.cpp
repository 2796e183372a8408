#include "analysis/line_findings.h"

#include <array>
#include <optional>
#include <string>

#include "analysis/line_texts.h"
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

// The bits of the "contains" texts of the two tables.
struct FindingBits {
    std::array<LineTexts, kNotes.size()> notes{};
    LineTexts imread = line_text_bit("cv2.imread");
    LineTexts equals = line_text_bit("=");
    LineTexts test_jpg = line_text_bit("test.jpg");
    LineTexts credentials = line_text_bit("username:password");
    LineTexts any_note = 0;  // every "contains" text of the notes
    FindingBits() {
        for (size_t i = 0; i < kNotes.size(); ++i)
            if (!kNotes[i].exact) any_note |= notes[i] = line_text_bit(kNotes[i].text);
    }
};

const FindingBits& bits() {
    static const FindingBits built;
    return built;
}

std::string_view note_for(std::string_view trimmed, LineTexts found) {
    const FindingBits& b = bits();
    // Most lines hold none of the texts: then only a whole-line rule can apply.
    if ((found & b.any_note) == 0) {
        for (const NoteRule& rule : kNotes)
            if (rule.exact && trimmed == rule.text) return rule.note;
        return {};
    }
    for (size_t i = 0; i < kNotes.size(); ++i) {
        const NoteRule& rule = kNotes[i];
        if (rule.exact ? trimmed == rule.text : (found & b.notes[i]) != 0) return rule.note;
    }
    return {};
}

std::string_view warning_for(LineTexts found) {
    const FindingBits& b = bits();
    if ((found & b.imread) != 0 && (found & b.equals) == 0) return kIgnoredImageWarning;
    if ((found & b.test_jpg) != 0) return kTestImageWarning;
    if ((found & b.credentials) != 0) return kCredentialsWarning;
    return {};
}
}  // namespace

std::string_view statement_note(std::string_view trimmed) { return note_for(trimmed, find_line_texts(trimmed)); }

std::string_view statement_warning(std::string_view trimmed) { return warning_for(find_line_texts(trimmed)); }

void add_line_findings(FileInsight& insight, std::string_view line, int32_t number) {
    add_line_findings(insight, line, scan_line(line), number);
}

void add_line_findings(FileInsight& insight, std::string_view line, const ScannedLine& scanned, int32_t number) {
    if (std::optional<std::string_view> statement = match_import_statement(line))
        add_unique_limited(insight.imports, *statement, kImportLimit);
    const std::string_view note = note_for(scanned.trimmed, scanned.texts);
    if (!note.empty())
        add_unique_limited(insight.insights, "Line " + std::to_string(number) + ": " + std::string(note), kInsightLimit);
    add_unique_limited(insight.warnings, warning_for(scanned.texts), kWarningLimit);
}
