#include "analysis/analyse_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>

#include "analysis/components.h"
#include "analysis/file_findings.h"
#include "analysis/line_findings.h"
#include "analysis/scan.h"
#include "cli/text.h"

namespace fs = std::filesystem;

namespace {
// The whole file as bytes, or nothing when it cannot be opened. A read error part
// way through keeps what was read so far. Opening never waits: a file swapped for a
// named pipe after the walk reads as empty instead of blocking the scan.
std::optional<std::string> read_file_bytes(const fs::path& file) {
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    std::string bytes;
    struct stat info {};
    // Room for the whole file and the line feed that may be added after it.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0)
        bytes.reserve(static_cast<size_t>(info.st_size) + 1);
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return bytes;
}
// The lines of a text whose every line ends with a line feed.
std::vector<std::string_view> content_lines(std::string_view content) {
    std::vector<std::string_view> lines;
    lines.reserve(content.size() / 32 + 1);
    const char* at = content.data();
    const char* const end = at + content.size();
    while (at < end) {
        const auto* feed = static_cast<const char*>(std::memchr(at, '\n', static_cast<size_t>(end - at)));
        if (feed == nullptr) break;
        lines.emplace_back(at, static_cast<size_t>(feed - at));
        at = feed + 1;
    }
    return lines;
}
}  // namespace

FileInsight analyse_file(const fs::path& root, const fs::path& file) {
    return analyse_file_at(file, relative_path(file, root).native());
}

FileInsight analyse_file_at(const fs::path& file, std::string relative) {
    FileInsight insight;
    insight.path = std::move(relative);
    const std::string file_name = file.filename().native();
    const std::string extension = lowercase_extension(file);
    insight.role = file_role(file_name, extension);

    std::optional<std::string> bytes = read_file_bytes(file);
    if (!bytes) {
        insight.overview = kUnreadableOverview;
        return insight;
    }
    // Every line, the last one included, ends with exactly one line feed.
    if (!bytes->empty() && bytes->back() != '\n') bytes->push_back('\n');
    insight.content = SharedText(std::move(*bytes));
    const std::vector<std::string_view> lines = content_lines(insight.content);

    add_file_findings(insight, file_name, extension, lines.size());
    if (!is_source_file(file)) return insight;

    // One pass over the lines gathers the line findings and the definition headers.
    std::vector<ScannedLine> scanned;
    scanned.reserve(lines.size());
    std::vector<DefinitionHeader> headers;
    for (size_t i = 0; i < lines.size(); ++i) {
        const int32_t number = static_cast<int32_t>(std::min<size_t>(i + 1, INT32_MAX));
        add_line_findings(insight, lines[i], scanned.emplace_back(scan_line(lines[i])), number);
        DefinitionHeader header;
        if (read_definition_header(lines[i], number, header)) headers.push_back(std::move(header));
    }
    insight.components = build_components(insight.content, lines, scanned, headers);
    return insight;
}
