/*
 * Tests the package naming tables, the standard-library check and the requirements.txt export,
 * including the error raised when the file cannot be written.
 */
#include "project/packages.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "cli/files.h"

TEST(Packages, RequirementLineAppliesTheAliasTable) {
    struct Case {
        PackageSpec package;
        const char* line;
    };
    // Lookups are case-sensitive and use only the alias table. The version is appended after ==
    // exactly as given, so >=1.26 yields numpy==>=1.26.
    const Case cases[] = {
        {{"cv2", "4.8.0.76"}, "opencv-python==4.8.0.76"},
        {{"python-opencv", ""}, "opencv-python"},
        {{"sklearn", "1.3"}, "scikit-learn==1.3"},
        {{"PIL", ""}, "Pillow"},
        {{"CV2", ""}, "CV2"},     // letter case matters
        {{"pil", ""}, "pil"},
        {{"yaml", ""}, "yaml"},   // only run's import table maps yaml
        {{"numpy", ">=1.26"}, "numpy==>=1.26"},
    };
    for (const Case& c : cases) EXPECT_EQ(requirement_line(c.package), c.line) << c.package.name;
}

// The import table maps yaml and cv2, and a name it does not hold comes back unchanged, as
// python-opencv and requests show.
TEST(Packages, ImportTableDiffersFromAliasTable) {
    EXPECT_EQ(distribution_for_import("yaml"), "PyYAML");
    EXPECT_EQ(distribution_for_import("cv2"), "opencv-python");
    EXPECT_EQ(distribution_for_import("python-opencv"), "python-opencv");
    EXPECT_EQ(distribution_for_import("requests"), "requests");
}

TEST(Packages, StandardLibraryHoldsEveryStandardModule) {
    for (const char* name : {"__future__", "importlib", "platform", "textwrap", "zipfile", "os", "sys",
                             "asyncio", "tomllib", "zoneinfo", "_thread", "json", "abc", "zlib"})
        EXPECT_TRUE(is_standard_library_module(name)) << name;
    // Membership is by exact top-level name, so uppercase, empty and dotted names are rejected.
    for (const char* name : {"numpy", "requests", "yaml", "OS", "", "os.path"})
        EXPECT_FALSE(is_standard_library_module(name)) << name;
}

TEST(Packages, WriteRequirementsExportsInOrderAndReportsAFullDisk) {
    // The process id in the directory name keeps concurrent test runs from sharing files.
    auto dir = std::filesystem::temp_directory_path() / ("kemb-req-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    ProjectManifest m;
    m.packages = {{"cv2", ""}, {"opencv-python", "4.8.0.76"}, {"requests", "2.31.0"}};
    write_requirements(dir, m);
    // Lines follow the manifest's order without merging, so two entries that both map to
    // opencv-python each get a line.
    EXPECT_EQ(read_text_file(dir / "requirements.txt"), "opencv-python\nopencv-python==4.8.0.76\nrequests==2.31.0\n");
    m.packages.clear();
    write_requirements(dir, m);
    // An empty package list yields an empty file.
    EXPECT_EQ(read_text_file(dir / "requirements.txt"), "");

    std::filesystem::remove(dir / "requirements.txt");
    // A symlink to /dev/full makes the write fail on Linux, since that device reports no space on
    // every write; the thrown message must name the requirements.txt path.
    std::filesystem::create_symlink("/dev/full", dir / "requirements.txt");
    m.packages = {{"requests", ""}};
    try {
        write_requirements(dir, m);
        ADD_FAILURE() << "a write to a full disk must fail";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Could not write " + (dir / "requirements.txt").string());
    }
    std::filesystem::remove_all(dir);
}
