/*
 * Tests refresh_model end to end in a temporary project: the manifest fields, the scanned file
 * list, the git snapshot outside a repository, and when flow.toml is written or left alone.
 * Expected flow.toml text comes from render_flow_model with source_version of the same root, so
 * these tests check how the parts are wired together rather than the text format. find returns a
 * pointer into the given model's files, which stays valid only while that model lives.
 */
#include "model/model.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <toml++/toml.h>

#include "cli/files.h"
#include "model/flow_toml.h"
#include "model/source_version.h"

namespace fs = std::filesystem;

namespace {
class RefreshModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kemb-model-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }
    void write(const fs::path& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        write_text_file(root / relative, text);
    }
    const FileInsight* find(const ProjectModel& model, const std::string& path) {
        for (const FileInsight& file : model.files)
            if (file.path == path) return &file;
        return nullptr;
    }
    fs::path root;
};
}  // namespace

TEST_F(RefreshModelTest, BuildsTheModelAndWritesItsFile) {
    write("kemb.json",
          "{\n  \"name\": \"demo\",\n  \"python\": \"3.12\",\n  \"packages\": [\n"
          "    {\"name\": \"requests\", \"version\": \"2.0\"}\n  ]\n}\n");
    write("main.py", "import requests\n\ndef main():\n    print(\"hi\")\n");
    write("notes.md", "# notes\n");
    write("util.py", "x = 1\n");  // neither imports nor components

    // The scan runs before flow.toml is written, so the first model's file list does not include
    // flow.toml.
    ProjectModel model = refresh_model(root);
    EXPECT_EQ(model.name, "demo");
    EXPECT_EQ(model.python, "3.12");
    ASSERT_EQ(model.packages.size(), 1u);
    EXPECT_EQ(model.packages[0].version, "2.0");
    std::vector<std::string> paths;
    for (const FileInsight& file : model.files) paths.push_back(file.path);
    EXPECT_EQ(paths, (std::vector<std::string>{"kemb.json", "main.py", "notes.md", "util.py"}));
    EXPECT_FALSE(model.git.is_repo);

    const std::string text = read_text_file(root / "flow.toml");
    EXPECT_EQ(text, render_flow_model(model, source_version(root)));
    toml::table parsed = toml::parse(text);
    ASSERT_TRUE(parsed["files"].is_array_of_tables());
    // util.py is in model.files but has neither imports nor components, so main.py is the only
    // file written to flow.toml.
    EXPECT_EQ(parsed["files"].as_array()->size(), 1u);
    EXPECT_EQ(parsed["files"][0]["path"].value_or(std::string()), "main.py");
    EXPECT_EQ(parsed["packages"][0]["name"].value_or(std::string()), "requests");
}

TEST_F(RefreshModelTest, SecondRefreshLeavesTheFileAlone) {
    write("main.py", "import os\n");
    ProjectModel first = refresh_model(root);
    // The stamp is set an hour back; a refresh that rendered different text would move it.
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(1);
    fs::last_write_time(root / "flow.toml", stamp);
    ProjectModel second = refresh_model(root);
    EXPECT_EQ(fs::last_write_time(root / "flow.toml"), stamp);
    EXPECT_EQ(render_flow_model(first, "v"), render_flow_model(second, "v"));
    // The scan also reads flow.toml itself; it is part of both models and their text alike.
    ASSERT_EQ(second.files.size(), 2u);
    // After the first refresh flow.toml exists, so the second scan finds it, and it sorts before
    // main.py.
    EXPECT_EQ(second.files[0].path, "flow.toml");
}

TEST_F(RefreshModelTest, MissingManifestGivesTheDefaults) {
    write("main.py", "import os\n");
    ProjectModel model = refresh_model(root);
    // Without kemb.json the name is the struct's default and python stays empty.
    EXPECT_EQ(model.name, "python-project");
    EXPECT_EQ(model.python, "");
    EXPECT_TRUE(model.packages.empty());
    EXPECT_TRUE(read_text_file(root / "flow.toml")
                    .starts_with("schema_version = 1\nproject = \"python-project\"\npython = \"\"\n"));
}

TEST_F(RefreshModelTest, ConflictMarkersKeepFlowTomlUnwritten) {
    struct Case {
        const char* path;
        const char* text;
        bool blocks;
    };
    // Only the top-level flow.toml is exempt. sub/flow.toml blocks the write because the exemption
    // compares the whole relative path, and a ======= line in README.md counts as a marker too.
    const Case cases[] = {
        {"main.py", "import os\n<<<<<<< HEAD\nx = 1\n", true},
        {"README.md", "Title\n=======\n", true},
        {"sub/flow.toml", ">>>>>>> feature\n", true},
        {"flow.toml", "<<<<<<< HEAD\nold\n=======\nnew\n>>>>>>> side\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Each case starts from an empty root, so a flow.toml written in an earlier case cannot
        // carry over.
        fs::remove_all(root);
        fs::create_directories(root);
        write("main.py", "import os\n");
        write(c.path, c.text);
        // before is empty in every case except the last, where flow.toml is itself the conflicted
        // file.
        const std::string before = fs::exists(root / "flow.toml") ? read_text_file(root / "flow.toml") : "";

        ProjectModel model = refresh_model(root);
        const FileInsight* marked = find(model, c.path);
        ASSERT_NE(marked, nullptr);
        EXPECT_TRUE(marked->has_conflict_markers);
        // A blocked refresh creates no flow.toml, and a hand-written one must survive a later
        // blocked refresh unchanged.
        if (c.blocks) {
            EXPECT_FALSE(fs::exists(root / "flow.toml")) << "not created";
            write("flow.toml", "kept\n");
            refresh_model(root);
            EXPECT_EQ(read_text_file(root / "flow.toml"), "kept\n") << "not changed";
        } else {
            // The conflicted flow.toml is replaced with freshly rendered text.
            EXPECT_NE(read_text_file(root / "flow.toml"), before);
            EXPECT_EQ(read_text_file(root / "flow.toml"), render_flow_model(model, source_version(root)));
        }
    }
}
