// Feeds arbitrary bytes to the kemb.json reader, and checks that whatever it reads survives
// a save and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "project/manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ProjectManifest first = parse_manifest(std::string_view(reinterpret_cast<const char*>(data), size));
    ProjectManifest second = parse_manifest(render_manifest(first));
    if (second.name != first.name || second.python != first.python) __builtin_trap();
    if (second.packages.size() != first.packages.size()) __builtin_trap();
    for (size_t i = 0; i < first.packages.size(); ++i) {
        if (first.packages[i].name.empty()) __builtin_trap();
        if (second.packages[i].name != first.packages[i].name) __builtin_trap();
        if (second.packages[i].version != first.packages[i].version) __builtin_trap();
    }
    return 0;
}
