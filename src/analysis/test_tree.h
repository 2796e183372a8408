/*
 * mkdtemp makes a unique directory from the XXXXXX pattern. write() creates any missing parents
 * and writes the bytes unchanged. The destructor deletes the whole tree and ignores errors.
 */
#pragma once
// A temporary directory for analysis tests, removed when the test ends.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

class TestTree {
public:
    TestTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kemb-analysis-XXXXXX").string();
        // mkdtemp fills in the pattern in place, which is why it gets the mutable buffer.
        root_ = ::mkdtemp(pattern.data());
    }
    // Non-copyable, so no two objects ever remove the same directory.
    TestTree(const TestTree&) = delete;
    TestTree& operator=(const TestTree&) = delete;
    ~TestTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }

    const std::filesystem::path& root() const { return root_; }

    std::filesystem::path write(std::string_view relative, std::string_view bytes) const {
        std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        // Binary mode writes line feeds and \r bytes exactly as given.
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

private:
    std::filesystem::path root_;
};
