/*
 * Renders a ProjectModel as TOML text and writes it to flow.toml only when the file's bytes
 * differ. render_flow_model reserves an estimated size, then writes the top-level keys, the
 * packages, and the files with their components and line notes. Every string value passes through
 * append_toml_escaped, which keeps plain ASCII and well-formed UTF-8 and escapes, replaces or
 * drops the rest. file_holds_text checks the existing file against the rendered text, so an
 * unchanged model leaves the file alone.
 */
#include "model/flow_toml.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <stdexcept>

#include "cli/files.h"
#include "model/source_version.h"

namespace {
constexpr std::string_view replacement_character = "\xEF\xBF\xBD";

// These bytes need no escape inside a TOML basic string, so the escaper copies whole runs of them
// at once.
bool is_plain_byte(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; }

// Length of the well-formed UTF-8 sequence starting at text[at] (lead byte 0x80 or above), or 0.
size_t utf8_sequence_length(std::string_view text, size_t at) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    size_t length = 0;
    // Allowed range of the second byte; only some lead bytes narrow it, and every later byte must
    // be 0x80 to 0xBF.
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    // Lead bytes 0xC0, 0xC1 and 0xF5 and above return 0. Bytes E2 82 AC give 3; E0 80 80 gives 0
    // because 0x80 is below the 0xA0 floor.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) second_low = 0xA0;   // no overlong forms
        if (lead == 0xED) second_high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) second_low = 0x90;   // no overlong forms
        if (lead == 0xF4) second_high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut short by the end of the text is malformed. The caller passes an existing
    // index, so the subtraction cannot wrap.
    if (text.size() - at < length) return 0;
    if (byte(at + 1) < second_low || byte(at + 1) > second_high) return 0;
    for (size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

void append_quoted(std::string& out, std::string_view text) {
    out += '"';
    append_toml_escaped(out, text);
    out += '"';
}

void append_array(std::string& out, const std::vector<std::string>& list) {
    out += '[';
    for (size_t i = 0; i < list.size(); ++i) {
        if (i > 0) out += ", ";
        append_quoted(out, list[i]);
    }
    out += ']';
}

void append_integer(std::string& out, int32_t value) {
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    (void)error;  // 16 bytes hold every 32-bit value
    out.append(digits, end);
}

// One "key = value" line per helper; every line ends with a line feed.
void string_line(std::string& out, std::string_view key, std::string_view value) {
    out += key;
    out += " = ";
    append_quoted(out, value);
    out += '\n';
}

void array_line(std::string& out, std::string_view key, const std::vector<std::string>& list) {
    out += key;
    out += " = ";
    append_array(out, list);
    out += '\n';
}

void integer_line(std::string& out, std::string_view key, int32_t value) {
    out += key;
    out += " = ";
    append_integer(out, value);
    out += '\n';
}

// Writes one [[files.components]] table and then its [[files.components.lines]] tables. TOML
// attaches these to the last [[files]] header written, so this must follow that header directly.
void append_component(std::string& out, const Component& component) {
    out += "[[files.components]]\n";
    string_line(out, "kind", component.kind);
    string_line(out, "name", component.name);
    integer_line(out, "start_line", component.start_line);
    integer_line(out, "end_line", component.end_line);
    string_line(out, "signature", component.signature);
    string_line(out, "explanation", component.explanation);
    string_line(out, "stage", component.stage);
    array_line(out, "inputs", component.inputs);
    string_line(out, "output", component.output);
    array_line(out, "side_effects", component.side_effects);
    array_line(out, "calls", component.calls);
    string_line(out, "source", component.source);
    out += '\n';
    for (const LineNote& note : component.lines) {
        out += "[[files.components.lines]]\n";
        integer_line(out, "number", note.number);
        string_line(out, "code", note.code);
        string_line(out, "explanation", note.explanation);
        out += '\n';
    }
}

// Closes the descriptor on every path out of file_holds_text.
struct ReadDescriptor {
    // Negative after a failed open; the destructor checks this before closing.
    int fd;
    ~ReadDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

// Plain runs are copied in bulk and well-formed UTF-8 is copied whole. Tab, LF, CR, quote,
// backslash and DEL are escaped, and other control bytes are dropped, so a"b followed by byte 0x01
// becomes a\"b.
void append_toml_escaped(std::string& out, std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        size_t run = i;
        while (run < text.size() && is_plain_byte(static_cast<unsigned char>(text[run]))) ++run;
        out.append(text.data() + i, run - i);
        if (run == text.size()) break;
        i = run;
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            size_t length = utf8_sequence_length(text, i);
            if (length == 0) {
                out += replacement_character;
                // Only the bad lead byte is consumed, so the next byte gets its own check: C3 41
                // yields the replacement, then A.
                ++i;
            } else {
                out.append(text.data() + i, length);
                i += length;
            }
            continue;
        }
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case 0x7F: out += "\\u007F"; break;
            default: break;  // other control bytes are dropped
        }
        ++i;
    }
}

std::string toml_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_toml_escaped(out, text);
    return out;
}

// A bracketed list of quoted, escaped items separated by ", ": {"a","b"} gives ["a", "b"].
std::string toml_string_array(const std::vector<std::string>& list) {
    std::string out;
    append_array(out, list);
    return out;
}

namespace {
// The unescaped size of everything written, plus room for keys and escapes: one
// allocation up front instead of a chain of growing copies of a large buffer.
size_t size_hint(const std::vector<std::string>& list) {
    // The 16 bytes cover the brackets and key; the 4 per item cover the two quotes and the
    // separator.
    size_t size = 16;
    for (const std::string& item : list) size += item.size() + 4;
    return size;
}

size_t size_hint(const ProjectModel& model) {
    size_t size = 256 + model.name.size() + model.python.size();
    for (const PackageSpec& package : model.packages) size += 64 + package.name.size() + package.version.size();
    for (const FileInsight& file : model.files) {
        // Same skip rule as render_flow_model, so omitted files add nothing to the estimate.
        if (file.imports.empty() && file.components.empty()) continue;
        size += 128 + file.path.size() + file.role.size() + file.overview.size() + size_hint(file.imports) +
                size_hint(file.insights) + size_hint(file.warnings);
        for (const Component& component : file.components) {
            size += 256 + component.kind.size() + component.name.size() + component.signature.size() +
                    component.explanation.size() + component.stage.size() + size_hint(component.inputs) +
                    component.output.size() + size_hint(component.side_effects) + size_hint(component.calls) +
                    component.source.size() + component.source.size() / 8;
            for (const LineNote& note : component.lines)
                size += 80 + note.code.size() + note.explanation.size();
        }
    }
    // A further sixteenth as margin: a hint of 1600 becomes 1700.
    return size + size / 16;
}
}  // namespace

std::string render_flow_model(const ProjectModel& model, std::string_view version) {
    std::string out;
    out.reserve(size_hint(model) + version.size());

    out += "schema_version = 1\n";
    string_line(out, "project", model.name);
    string_line(out, "python", model.python);
    out += "source_version = \"";
    out += version;
    out += "\"\n\n";

    for (const PackageSpec& package : model.packages) {
        out += "[[packages]]\n";
        string_line(out, "name", package.name);
        string_line(out, "version", package.version);
        out += '\n';
    }

    for (const FileInsight& file : model.files) {
        if (file.imports.empty() && file.components.empty()) continue;
        out += "[[files]]\n";
        string_line(out, "path", file.path);
        string_line(out, "role", file.role);
        string_line(out, "overview", file.overview);
        array_line(out, "imports", file.imports);
        array_line(out, "insights", file.insights);
        array_line(out, "warnings", file.warnings);
        out += '\n';
        for (const Component& component : file.components) append_component(out, component);
    }
    return out;
}

// True only when a regular file at the path holds exactly the text. False when the file is missing
// or its size or bytes differ. Any other failure, including a path that is not a regular file,
// throws the read message.
bool file_holds_text(const std::filesystem::path& path, std::string_view text) {
    const std::string read_error = "Could not read " + path.string();
    // O_NONBLOCK: a FIFO in the way must not stall the refresh.
    ReadDescriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) {
        if (errno == ENOENT) return false;
        throw std::runtime_error(read_error);
    }
    struct stat info {};
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) throw std::runtime_error(read_error);
    // A different size means different content, so nothing is read.
    if (static_cast<unsigned long long>(info.st_size) != text.size()) return false;

    char buffer[65536];
    size_t compared = 0;
    for (;;) {
        ssize_t got = ::read(file.fd, buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error(read_error);
        }
        // At end of file the result is true only if every expected byte was compared, so a file
        // that shrank after fstat gives false.
        if (got == 0) return compared == text.size();
        const auto piece = static_cast<size_t>(got);
        // The file grew after fstat; the extra bytes cannot match.
        if (piece > text.size() - compared) return false;
        if (std::memcmp(buffer, text.data() + compared, piece) != 0) return false;
        compared += piece;
    }
}

// The file is written only when its bytes differ from the rendering, which includes
// source_version(root), so an unchanged model leaves the file untouched.
void write_flow_model(const std::filesystem::path& root, const ProjectModel& model) {
    const std::filesystem::path target = root / "flow.toml";
    const std::string text = render_flow_model(model, source_version(root));
    if (file_holds_text(target, text)) return;
    write_text_file(target, text);
}
