// Feeds arbitrary bytes to the whole analysis of one Python file and checks the record's invariants.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "analysis/analyse_file.h"
#include "cli/files.h"

namespace {
const std::filesystem::path& fuzz_root() {
    static const std::filesystem::path root = [] {
        auto dir = std::filesystem::temp_directory_path() / ("kemb-fuzz-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        return dir;
    }();
    return root;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path file = fuzz_root() / "app.py";
    write_text_file(file, std::string_view(reinterpret_cast<const char*>(data), size));
    FileInsight insight = analyse_file(fuzz_root(), file);
    if (insight.path != "app.py" || insight.role.empty() || insight.overview.empty()) __builtin_trap();
    if (insight.imports.size() > 24 || insight.insights.size() > 16 || insight.warnings.size() > 10) __builtin_trap();
    if (insight.has_conflict_markers != !insight.conflict_note.empty()) __builtin_trap();
    if (size > 0 && (insight.content.empty() || insight.content.back() != '\n')) __builtin_trap();
    for (const Component& component : insight.components) {
        if (component.end_line < component.start_line || component.name.empty()) __builtin_trap();
        for (const LineNote& note : component.lines)
            if (note.explanation.empty() || note.number < component.start_line || note.number > component.end_line)
                __builtin_trap();
    }
    return 0;
}
