#include "analysis/analyse_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "analysis/test_tree.h"

TEST(AnalyseFile, ContentEndsEveryLineWithOneLineFeed) {
    struct Case {
        std::string_view bytes, content;
    };
    const Case cases[] = {
        {"", ""},
        {"a", "a\n"},
        {"a\n", "a\n"},
        {"a\r\nb", "a\r\nb\n"},
        {"\n\n", "\n\n"},
        {std::string_view("\0\0\0", 3), std::string_view("\0\0\0\n", 4)},
    };
    TestTree tree;
    for (const Case& c : cases) {
        FileInsight insight = analyse_file(tree.root(), tree.write("f.txt", c.bytes));
        EXPECT_EQ(insight.content, c.content);
        EXPECT_EQ(insight.path, "f.txt");
        EXPECT_EQ(insight.role, "project file");
        EXPECT_EQ(insight.overview, "Project support file.");
        EXPECT_FALSE(insight.has_conflict_markers);
    }
}

TEST(AnalyseFile, UnreadableFileKeepsOnlyPathRoleAndOverview) {
    TestTree tree;
    FileInsight insight = analyse_file(tree.root(), tree.root() / "src/main.py");
    EXPECT_EQ(insight.path, "src/main.py");
    EXPECT_EQ(insight.role, "Python module or script");
    EXPECT_EQ(insight.overview, "Could not read this file.");
    EXPECT_TRUE(insight.content.empty());
    EXPECT_TRUE(insight.imports.empty());
    EXPECT_TRUE(insight.components.empty());
    EXPECT_FALSE(insight.has_conflict_markers);
}

TEST(AnalyseFile, NamedPipeDoesNotBlock) {
    TestTree tree;
    const std::filesystem::path pipe = tree.root() / "swapped.py";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    FileInsight insight = analyse_file(tree.root(), pipe);
    EXPECT_EQ(insight.path, "swapped.py");
    EXPECT_TRUE(insight.content.empty());
}

TEST(AnalyseFile, LargeFileCountsTheAddedLineFeed) {
    TestTree tree;
    std::string text(49999, 'x');
    EXPECT_TRUE(analyse_file(tree.root(), tree.write("a.txt", text + "\n")).warnings.empty());
    EXPECT_EQ(analyse_file(tree.root(), tree.write("b.txt", text + "x")).warnings.size(), 1u);
}

TEST(AnalyseFile, NestedRequirementsAndManifestNames) {
    TestTree tree;
    FileInsight nested = analyse_file(tree.root(), tree.write("docs/requirements.txt", "numpy\n"));
    EXPECT_EQ(nested.role, "Python dependency export");
    EXPECT_EQ(nested.overview, "Dependency list used by pip when creating the project environment.");
    FileInsight conflicted = analyse_file(tree.root(), tree.write("kemb.json", "<<<<<<< HEAD\n"));
    EXPECT_EQ(conflicted.role, "kemb project manifest");
    EXPECT_TRUE(conflicted.has_conflict_markers);
}

namespace {
const Component* find_component(const FileInsight& insight, std::string_view name) {
    for (const Component& component : insight.components)
        if (component.name == name) return &component;
    return nullptr;
}
}  // namespace

TEST(AnalyseFile, PipelineScript) {
    const std::string script =
        "import cv2\n"                                                 // 1
        "import multiprocessing as mp\n"                               // 2
        "from ultralytics import YOLO\n"                               // 3
        "\n"                                                           // 4
        "RTSP_URL = 'rtsp://username:password@cam/stream'\n"           // 5
        "STOP_EVENT = mp.Event()\n"                                    // 6
        "\n"                                                           // 7
        "def rtsp_reader(url, frame_queue):\n"                         // 8
        "    cap = cv2.VideoCapture(url)\n"                            // 9
        "    while not STOP_EVENT.is_set():\n"                         // 10
        "        ok, frame = cap.read()\n"                             // 11
        "        frame_queue.put(frame)\n"                             // 12
        "\n"                                                           // 13
        "def inference_worker(frame_queue, result_queue):\n"           // 14
        "    model = YOLO('person.pt')\n"                              // 15
        "    while True:\n"                                            // 16
        "        result_queue.put(model(frame_queue.get()))\n"         // 17
        "\n"                                                           // 18
        "def main():\n"                                                // 19
        "    p = mp.Process(target=inference_worker, args=(1, 2))\n"   // 20
        "    p.start()\n"                                              // 21
        "    rtsp_reader(RTSP_URL, None)\n"                            // 22
        "\n"                                                           // 23
        "if __name__ == '__main__':\n"                                 // 24
        "    main()\n";                                                // 25
    TestTree tree;
    FileInsight insight = analyse_file(tree.root(), tree.write("app/pipeline.py", script));

    EXPECT_EQ(insight.overview,
              "Video analytics pipeline. It reads RTSP frames, sends them to YOLO inference workers, associates "
              "people with items, tracks events, writes clips, and starts AI description workers.");
    EXPECT_EQ(insight.imports, (std::vector<std::string>{"import cv2", "import multiprocessing as mp",
                                                         "from ultralytics import YOLO"}));
    ASSERT_EQ(insight.insights.size(), 14u);
    EXPECT_EQ(insight.insights[4], "Architecture: main() starts every worker/thread and owns shutdown coordination.");
    EXPECT_EQ(std::vector<std::string>(insight.insights.begin() + 5, insight.insights.end()),
              (std::vector<std::string>{
                  "Line 1: The script loads OpenCV as cv2 so it can call image-processing functions.",
                  "Line 5: This config points the system at a camera stream.",
                  "Line 6: This shared stop flag lets threads/processes shut down together.",
                  "Line 8: Frames move through this queue before inference.",
                  "Line 10: This shared stop flag lets threads/processes shut down together.",
                  "Line 12: Frames move through this queue before inference.",
                  "Line 14: Frames move through this queue before inference.",
                  "Line 17: Frames move through this queue before inference.",
                  "Line 22: This config points the system at a camera stream.",
              }));
    EXPECT_EQ(insight.warnings, std::vector<std::string>{
                                    "The default RTSP URL contains placeholder credentials. Put real secrets in "
                                    "environment variables, not committed source."});

    ASSERT_EQ(insight.components.size(), 3u);
    const Component* reader = find_component(insight, "rtsp_reader");
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->start_line, 8);
    EXPECT_EQ(reader->end_line, 13);
    EXPECT_EQ(reader->explanation,
              "Producer stage. Opens the RTSP camera stream, reads frames continuously, wraps them as FramePacket "
              "objects, and pushes them into the frame queue.");
    EXPECT_EQ(reader->stage, "Input");
    EXPECT_EQ(reader->inputs, (std::vector<std::string>{"url", "frame_queue"}));
    EXPECT_EQ(reader->output, "Work or results placed on a queue");
    EXPECT_EQ(reader->side_effects, (std::vector<std::string>{"Uses shared queues", "Performs external I/O"}));
    EXPECT_EQ(reader->calls,
              (std::vector<std::string>{"cv2.VideoCapture", "STOP_EVENT.is_set", "cap.read", "frame_queue.put"}));
    ASSERT_EQ(reader->lines.size(), 5u);
    EXPECT_EQ(reader->lines[1].explanation, "Opens the video stream so frames can be read.");

    const Component* worker = find_component(insight, "inference_worker");
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->stage, "Infrastructure");
    EXPECT_EQ(worker->lines[1].explanation, "Loads a YOLO model for object detection.");

    const Component* entry = find_component(insight, "main");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->end_line, 23);
    EXPECT_EQ(entry->indent, 0);
    EXPECT_EQ(entry->stage, "Entry");
    EXPECT_EQ(entry->explanation,
              "Application entry point main coordinates startup and top-level execution. It starts worker processes.");
    EXPECT_EQ(entry->side_effects, std::vector<std::string>{"Starts processes"});
    EXPECT_EQ(entry->calls, (std::vector<std::string>{"mp.Process", "p.start", "rtsp_reader"}));
}

TEST(AnalyseFile, CppStructsAndClasses) {
    const std::string source =
        "#include <vector>\n"                           // 1
        "\n"                                            // 2
        "struct Point {\n"                              // 3
        "    int x = 0;\n"                              // 4
        "    int y = 0;\n"                              // 5
        "};\n"                                          // 6
        "\n"                                            // 7
        "class Widget : public Base {\n"                // 8
        "public:\n"                                     // 9
        "    void draw(const Point& p) const;\n"        // 10
        "    struct Cache { std::vector<int> v; };\n"   // 11
        "};\n"                                          // 12
        "enum class Color { Red };\n"                   // 13
        "typedef struct Node { int v; } Node;\n"        // 14
        "class Forward;\n";                             // 15
    TestTree tree;
    FileInsight insight = analyse_file(tree.root(), tree.write("src/widget.HPP", source));
    EXPECT_EQ(insight.role, "C++ interface/header");
    EXPECT_EQ(insight.overview, "Project support file.");
    EXPECT_TRUE(insight.imports.empty());

    ASSERT_EQ(insight.components.size(), 4u);
    const Component& point = insight.components[0];
    EXPECT_EQ(point.kind, "struct");
    EXPECT_EQ(point.name, "Point");
    EXPECT_EQ(point.start_line, 3);
    EXPECT_EQ(point.end_line, 5);  // the closing brace at column 0 is outside
    EXPECT_EQ(point.explanation,
              "Function Point is one isolated step in the program. Its name and callers show where it participates "
              "in the larger flow.");
    EXPECT_EQ(point.stage, "Processing");
    EXPECT_TRUE(point.inputs.empty());
    EXPECT_EQ(point.lines.size(), 3u);

    const Component& widget = insight.components[1];
    EXPECT_EQ(widget.kind, "class");
    EXPECT_EQ(widget.name, "Widget");
    EXPECT_EQ(widget.signature, "class Widget : public Base {");
    EXPECT_EQ(widget.start_line, 8);
    EXPECT_EQ(widget.end_line, 8);  // "public:" at column 0 ends it
    EXPECT_EQ(widget.explanation, "Class. It groups related state and behavior into a reusable component.");
    EXPECT_EQ(widget.stage, "State");

    const Component& cache = insight.components[2];
    EXPECT_EQ(cache.kind, "struct");
    EXPECT_EQ(cache.indent, 4);
    EXPECT_EQ(cache.start_line, 11);
    EXPECT_EQ(cache.end_line, 11);

    EXPECT_EQ(insight.components[3].name, "Forward");
    EXPECT_EQ(insight.components[3].start_line, 15);
    EXPECT_EQ(insight.components[3].end_line, 15);
}

TEST(AnalyseFile, CarriageReturnLineEndings) {
    const std::string script =
        "import cv2\r\n"
        "\r\n"
        "def show(path):\r\n"
        "    img = cv2.imread(path)\r\n"
        "    return img\r\n";
    TestTree tree;
    FileInsight insight = analyse_file(tree.root(), tree.write("show.py", script));
    EXPECT_EQ(insight.content, script);
    EXPECT_EQ(insight.imports, std::vector<std::string>{"import cv2"});
    EXPECT_EQ(insight.insights.front(),
              "Line 1: The script loads OpenCV as cv2 so it can call image-processing functions.");
    ASSERT_EQ(insight.components.size(), 1u);
    const Component& show = insight.components[0];
    EXPECT_EQ(show.signature, "def show(path):");
    EXPECT_EQ(show.end_line, 5);
    EXPECT_EQ(show.source, "def show(path):\r\n    img = cv2.imread(path)\r\n    return img\r\n");
    EXPECT_EQ(show.inputs, std::vector<std::string>{"path"});
    ASSERT_EQ(show.lines.size(), 3u);
    EXPECT_EQ(show.lines[2].code, "return img");
}

TEST(AnalyseFile, TextFilesGetNoLineFindings) {
    TestTree tree;
    for (const char* name : {"notes.md", "requirements.txt", "data.json", "gui.pyw"}) {
        FileInsight insight =
            analyse_file(tree.root(), tree.write(name, "import cv2\ndef f(x):\n    cv2.imread('test.jpg')\n"));
        EXPECT_TRUE(insight.imports.empty()) << name;
        EXPECT_TRUE(insight.insights.empty()) << name;
        EXPECT_TRUE(insight.warnings.empty()) << name;
        EXPECT_TRUE(insight.components.empty()) << name;
    }
}

// Inputs that would make a backtracking matcher or a quadratic scan fall over.
TEST(AnalyseFile, PathologicalInputsFinish) {
    TestTree tree;
    {
        std::string line = "def f(" + std::string(10 * 1024 * 1024, 'a') + "):";
        FileInsight insight = analyse_file(tree.root(), tree.write("long.py", line));
        ASSERT_EQ(insight.components.size(), 1u);
        EXPECT_EQ(insight.components[0].calls.size(), 0u);
        EXPECT_EQ(insight.components[0].inputs.size(), 1u);
    }
    {
        std::string line = "import " + std::string(10 * 1024 * 1024, ' ');
        FileInsight insight = analyse_file(tree.root(), tree.write("spaces.py", line));
        ASSERT_EQ(insight.imports.size(), 1u);
        EXPECT_EQ(insight.imports[0].size(), line.size());
    }
    {
        std::string run(1024 * 1024, 'x');
        FileInsight insight = analyse_file(tree.root(), tree.write("run.py", "def g():\n    " + run + " \n" + run));
        ASSERT_EQ(insight.components.size(), 1u);
        EXPECT_TRUE(insight.components[0].calls.empty());
    }
    {
        std::string calls;
        for (int i = 0; i < 200000; ++i) calls += "h(a.b(";
        FileInsight insight = analyse_file(tree.root(), tree.write("calls.py", "def g():\n    " + calls + "\n"));
        ASSERT_EQ(insight.components.size(), 1u);
        EXPECT_EQ(insight.components[0].calls, (std::vector<std::string>{"h", "a.b"}));
    }
    {
        FileInsight insight = analyse_file(tree.root(), tree.write("zeros.py", std::string(4 * 1024 * 1024, '\0')));
        EXPECT_EQ(insight.content.size(), 4u * 1024 * 1024 + 1);
        EXPECT_TRUE(insight.components.empty());
        EXPECT_EQ(insight.warnings.size(), 1u);  // large file
    }
}
