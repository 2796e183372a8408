#include "analysis/file_findings.h"

#include <gtest/gtest.h>

#include <string>

TEST(FileRole, ByNameThenExtension) {
    struct Case {
        std::string_view name, extension, role;
    };
    const Case cases[] = {
        {"kemb.json", ".json", "kemb project manifest"},
        {"flow.toml", ".toml", "generated code-flow model"},
        {"CMakeLists.txt", ".txt", "C++ build definition"},
        {".python-version", "", "selected Python runtime"},
        {"requirements.txt", ".txt", "Python dependency export"},
        {"APP.PY", ".py", "Python module or script"},
        {"Main.py", ".py", "Python module or script"},
        {"tool.CPP", ".cpp", "C++ implementation"},
        {"a.cc", ".cc", "C++ implementation"},
        {"a.cxx", ".cxx", "C++ implementation"},
        {"a.h", ".h", "C++ interface/header"},
        {"a.hpp", ".hpp", "C++ interface/header"},
        {"README.md", ".md", "documentation"},
        {"KEMB.JSON", ".json", "structured data/configuration"},
        {"cmakelists.txt", ".txt", "project file"},
        {"x.pyw", ".pyw", "project file"},
        {"Makefile", "", "project file"},
    };
    for (const Case& c : cases) EXPECT_EQ(file_role(c.name, c.extension), c.role) << c.name;
}

TEST(FileOverview, FirstMatchingRowWins) {
    const std::string_view main_text =
        "Main executable script. Read this first to understand startup and top-level runtime flow.";
    const std::string_view python = "Python source file split into imports, components, call sites, and flow steps.";
    const std::string_view manifest = "kemb manifest that records project name, Python version, and package versions.";
    const std::string_view pip = "Dependency list used by pip when creating the project environment.";
    const std::string_view large = "Large project file. Use detected components and git history before editing.";
    const std::string_view support = "Project support file.";
    struct Case {
        std::string_view name, extension;
        size_t lines;
        std::string_view overview;
    };
    const Case cases[] = {
        {"main.py", ".py", 5000, main_text},
        {"Main.py", ".py", 3, python},
        {"main.PY", ".py", 3, python},
        {"big.py", ".py", 5000, python},
        {"kemb.json", ".json", 900, manifest},
        {"requirements.txt", ".txt", 900, pip},
        {"KEMB.JSON", ".json", 3, support},
        {"flow.toml", ".toml", 200, support},
        {"flow.toml", ".toml", 201, large},
        {"CMakeLists.txt", ".txt", 201, large},
        {"notes.md", ".md", 0, support},
    };
    for (const Case& c : cases) EXPECT_EQ(file_overview(c.name, c.extension, c.lines), c.overview) << c.name;
}

TEST(FileFindings, ConflictMarkersAnywhere) {
    struct Case {
        std::string_view content;
        bool marked;
    };
    const Case cases[] = {
        {"<<<<<<< HEAD\na\n=======\nb\n>>>>>>> other\n", true},
        {"x = '>>>>>>>'\n", true},
        {"Title\n=======\n", true},  // a Markdown underline counts too
        {"# ===========\n", true},
        {"<<<<<< six\n====== six\n>>>>>> six\n", false},
        {"", false},
    };
    for (const Case& c : cases) {
        FileInsight insight;
        insight.content = c.content;
        add_file_findings(insight, "a.md", ".md", 1);
        EXPECT_EQ(insight.has_conflict_markers, c.marked) << c.content;
        EXPECT_EQ(insight.conflict_note, c.marked ? kConflictNote : "") << c.content;
    }
}

TEST(FileFindings, PipelineNeedsAllThreeKeywords) {
    FileInsight partial;
    partial.content = "RTSP YOLO\nMultiprocessing rtsp\n";
    add_file_findings(partial, "app.py", ".py", 2);
    EXPECT_EQ(partial.overview, "Python source file split into imports, components, call sites, and flow steps.");
    EXPECT_TRUE(partial.insights.empty());

    FileInsight pipeline;
    pipeline.content = "import multiprocessing\n# YOLO on RTSP\n";
    add_file_findings(pipeline, "notes.md", ".md", 2);
    EXPECT_EQ(pipeline.overview,
              "Video analytics pipeline. It reads RTSP frames, sends them to YOLO inference workers, associates "
              "people with items, tracks events, writes clips, and starts AI description workers.");
    EXPECT_EQ(pipeline.insights,
              (std::vector<std::string>{
                  "Architecture: RTSP reader captures frames and pushes them into queues.",
                  "Architecture: multiprocessing workers run YOLO inference outside the main process.",
                  "Architecture: result consumer associates detected persons and items, then updates event state.",
                  "Architecture: rolling frame buffers preserve context so clips include moments before and after "
                  "an event.",
                  "Architecture: main() starts every worker/thread and owns shutdown coordination.",
              }));
}

TEST(FileFindings, LargeFileWarningAbove50000Bytes) {
    const std::string warning =
        "This is a large single-file system. Splitting configuration, data models, I/O, inference, event logic, "
        "and orchestration into modules would make changes easier to isolate.";
    for (size_t size : {size_t{50000}, size_t{50001}}) {
        FileInsight insight;
        insight.content = std::string(size, 'x');
        add_file_findings(insight, "data.bin", ".bin", 1);
        EXPECT_EQ(insight.warnings, size > 50000 ? std::vector<std::string>{warning} : std::vector<std::string>{})
            << size;
    }
}
