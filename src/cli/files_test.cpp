/*
 * Tests that the text-file helpers keep every byte through a write and read, and that each failure
 * reaches the caller as a runtime_error whose message names the path.
 */
#include "cli/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace {
// Returns the what() text of a runtime_error thrown by the action, or "(no error)" so that a call
// that does not throw fails the comparison.
std::string message_of(auto&& action) {
    try {
        action();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "(no error)";
}
}  // namespace

TEST(Files, RoundTripKeepsEveryByte) {
    // The process id in the name keeps concurrent test runs out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("kemb-files-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string bytes;
    // All 256 byte values and a CR LF pair check that no byte is translated or dropped.
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += "a\r\nb";
    write_text_file(dir / "f", bytes);
    EXPECT_EQ(read_text_file(dir / "f"), bytes);
    write_text_file(dir / "f", "");
    EXPECT_EQ(read_text_file(dir / "f"), "");
    std::filesystem::remove_all(dir);
}

TEST(Files, FailuresCarryTheUserMessage) {
    EXPECT_EQ(message_of([] { read_text_file("/no/such/file"); }), "Could not read /no/such/file");
    EXPECT_EQ(message_of([] { write_text_file("/no/such/dir/f", "x"); }), "Could not write /no/such/dir/f");
    // Opening succeeds, writing does not.
    EXPECT_EQ(message_of([] { write_text_file("/dev/full", "x"); }), "Could not write /dev/full");
    // A directory is reported with the same message as a missing file.
    EXPECT_EQ(message_of([] { read_text_file("/"); }), "Could not read /");
}
