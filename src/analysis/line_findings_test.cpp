#include "analysis/line_findings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
constexpr std::string_view kCv2 = "The script loads OpenCV as cv2 so it can call image-processing functions.";
constexpr std::string_view kTorch = "The script loads PyTorch, but this file currently does not use it after the import.";
constexpr std::string_view kThreads = "OpenCV threading is disabled/limited before image work begins.";
constexpr std::string_view kImread =
    "The script tries to read an image from disk. The returned image should normally be stored in a variable.";
constexpr std::string_view kRtsp = "This config points the system at a camera stream.";
constexpr std::string_view kPerson = "This selects the YOLO model used to detect people.";
constexpr std::string_view kItem = "This selects the YOLO model used to detect custom tracked items.";
constexpr std::string_view kStop = "This shared stop flag lets threads/processes shut down together.";
constexpr std::string_view kFrames = "Frames move through this queue before inference.";
constexpr std::string_view kResults = "Detection results move through this queue after inference.";

constexpr std::string_view kIgnored =
    "The image returned by cv2.imread is ignored. Use something like image = cv2.imread('test.jpg') and check "
    "whether image is empty.";
constexpr std::string_view kTestJpg = "This code depends on test.jpg existing in the current working directory.";
constexpr std::string_view kCredentials =
    "The default RTSP URL contains placeholder credentials. Put real secrets in environment variables, not "
    "committed source.";
}  // namespace

TEST(LineFindings, NoteAndWarningTables) {
    struct Case {
        std::string_view trimmed, note, warning;
    };
    const Case cases[] = {
        {"import cv2", kCv2, ""},
        {"import cv2 as cv", "", ""},
        {"import torch", kTorch, ""},
        {"import torch  # ml", "", ""},
        {"cv2.setNumThreads(0)", kThreads, ""},
        {"cv2.setNumThreads(1)", "", ""},
        {"img = cv2.imread('test.jpg')", kImread, kTestJpg},
        {"cv2.imread('test.jpg')", kImread, kIgnored},
        {"if cv2.imread(p) is None:", kImread, kIgnored},
        {"if cv2.imread(p) == None:", kImread, ""},
        {"open('test.jpg')", "", kTestJpg},
        {"RTSP_URL = 'rtsp://username:password@10.0.0.2/stream'", kRtsp, kCredentials},
        {"url = 'rtsp://username: password@host'", "", ""},
        {"rtsp_url = x", "", ""},
        {"PERSON_MODEL_PATH = 'p.pt'", kPerson, ""},
        {"ITEM_MODEL_PATH = 'i.pt'", kItem, ""},
        {"STOP_EVENT.set(); frame_queue.close()", kStop, ""},
        {"frame_queue.put(x)", kFrames, ""},
        {"result_queue.get()", kResults, ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(statement_note(c.trimmed), c.note) << c.trimmed;
        EXPECT_EQ(statement_warning(c.trimmed), c.warning) << c.trimmed;
    }
}

TEST(LineFindings, LinesFeedTheThreeListsIndependently) {
    FileInsight insight;
    add_line_findings(insight, "    import cv2\r", 3);
    add_line_findings(insight, "import cv2", 7);
    add_line_findings(insight, "  img = cv2.imread('test.jpg')  # load", 12);
    add_line_findings(insight, "cv2.imread('a.png')", 13);
    add_line_findings(insight, "cv2.imread('b.png')", 14);
    add_line_findings(insight, "    from . import utils", 15);
    EXPECT_EQ(insight.imports, (std::vector<std::string>{"import cv2", "from . import utils"}));
    EXPECT_EQ(insight.insights, (std::vector<std::string>{
                                    "Line 3: " + std::string(kCv2), "Line 7: " + std::string(kCv2),
                                    "Line 12: " + std::string(kImread), "Line 13: " + std::string(kImread),
                                    "Line 14: " + std::string(kImread)}));
    EXPECT_EQ(insight.warnings, (std::vector<std::string>{std::string(kTestJpg), std::string(kIgnored)}));
}

TEST(LineFindings, ListsStopAtTheirLimits) {
    FileInsight insight;
    // Earlier file-level entries count towards the limits.
    for (int i = 0; i < 5; ++i) insight.insights.push_back("Architecture " + std::to_string(i));
    insight.warnings = {"large file"};
    for (int i = 1; i <= 30; ++i) {
        add_line_findings(insight, "import m" + std::to_string(i), i);
        add_line_findings(insight, "frame_queue", 100 + i);
    }
    add_line_findings(insight, "import m1", 200);
    ASSERT_EQ(insight.imports.size(), 24u);
    EXPECT_EQ(insight.imports.front(), "import m1");
    EXPECT_EQ(insight.imports.back(), "import m24");
    ASSERT_EQ(insight.insights.size(), 16u);
    EXPECT_EQ(insight.insights.back(), "Line 111: " + std::string(kFrames));
    EXPECT_EQ(insight.warnings.size(), 1u);
}
