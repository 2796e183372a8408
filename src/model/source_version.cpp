#include "model/source_version.h"

#include <fcntl.h>
#include <unistd.h>
#include <xxhash.h>

#include <cerrno>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <system_error>

#include "analysis/scan.h"

namespace {
struct HashStateDeleter {
    void operator()(XXH3_state_t* state) const { XXH3_freeState(state); }
};
using HashState = std::unique_ptr<XXH3_state_t, HashStateDeleter>;

struct ReadDescriptor {
    int fd;
    ~ReadDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// Feeds the whole file into the hash without holding it in memory.
void hash_file_content(XXH3_state_t* state, const std::filesystem::path& file) {
    // O_NONBLOCK: a file swapped for a named pipe after the walk looked at it must not stall a poll.
    ReadDescriptor input{::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (input.fd < 0) throw std::runtime_error("Could not read " + file.string());
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(input.fd, buffer, sizeof buffer);
        if (got == 0) return;
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("Could not read " + file.string());
        }
        XXH3_64bits_update(state, buffer, static_cast<size_t>(got));
    }
}

bool is_tracked_name(const std::filesystem::path& file) {
    const std::filesystem::path name = file.filename();
    return name == "kemb.json" || name == "requirements.txt" || is_source_file(file);
}

// The file's path relative to the project, as relative_path gives it. The walk never
// enters a linked directory, so every directory above an entry that is not itself a
// link is a real one: resolving such an entry only resolves the root, and its relative
// path is the part the walk appended to the root. Only links need resolving, which
// spares two path resolutions per file on every poll.
std::string entry_relative_path(const std::filesystem::directory_entry& entry, const std::filesystem::path& root) {
    const std::string& full = entry.path().native();
    const std::string& base = root.native();
    std::error_code error;
    if (!entry.is_symlink(error) && !error && full.size() > base.size() && full.starts_with(base)) {
        std::string_view tail = std::string_view(full).substr(base.size());
        if (!base.ends_with('/')) {
            if (!tail.starts_with('/')) return relative_path(entry.path(), root).string();
            tail.remove_prefix(1);
        }
        return std::string(tail);
    }
    return relative_path(entry.path(), root).string();
}

// Hash of "relative/path:content", the text that stands for one tracked file.
uint64_t hash_entry(XXH3_state_t* state, const std::filesystem::directory_entry& entry,
                    const std::filesystem::path& root) {
    const std::string relative = entry_relative_path(entry, root);
    XXH3_64bits_reset(state);
    XXH3_64bits_update(state, relative.data(), relative.size());
    XXH3_64bits_update(state, ":", 1);
    hash_file_content(state, entry.path());
    return XXH3_64bits_digest(state);
}
}  // namespace

std::string source_version(const std::filesystem::path& root) {
    std::error_code error;
    if (!std::filesystem::exists(root, error)) return "0";
    HashState state(XXH3_createState());
    if (!state) throw std::bad_alloc();

    uint64_t h = 0;
    // Walk errors end the walk quietly; the files seen so far still count.
    std::filesystem::recursive_directory_iterator walk(root, error);
    for (const std::filesystem::recursive_directory_iterator end; !error && walk != end; walk.increment(error)) {
        const std::filesystem::directory_entry& entry = *walk;
        if (is_skipped_path(entry.path().native()) || !is_tracked_name(entry.path())) continue;
        std::error_code status_error;
        if (!entry.is_regular_file(status_error)) continue;
        const uint64_t v = hash_entry(state.get(), entry, root);
        h ^= (h << 6) + (h >> 2) + 0x9E3779B9u + v;
    }
    return std::to_string(h);
}
