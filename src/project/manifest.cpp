/*
 * Stores the project manifest as kemb.json. render_manifest always emits one fixed layout with
 * every string passed through json_escape. parse_manifest is not a full JSON parser: it takes the
 * first "name" and "python" key/value pairs found anywhere in the text. It then collects package
 * objects shaped exactly as the writer writes them, and keeps defaults for anything it cannot
 * find. ManifestScanner builds lookup tables once per text, so each match attempt takes a fixed
 * number of steps.
 */
#include "project/manifest.h"

#include <stdexcept>

#include "cli/files.h"

namespace {
constexpr std::string_view manifest_file = "kemb.json";
constexpr size_t npos = std::string_view::npos;

bool is_json_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Precomputed jump tables over the manifest text so that every attempted match costs
// constant time and reading stays linear in the file size, whatever a hand edit holds.
class ManifestScanner {
public:
    // Both tables are filled in one backward pass. next_non_space_[i] is the first non-whitespace
    // index at or after i, or n. closing_quote_[i] is the first quote at or after i that no
    // backslash counted from i escapes, or npos. The slots at n and n + 1 let a backslash in the
    // last byte look two ahead without leaving the vector. Example: for a\"b" (indices 0 to 4) the
    // backslash at 1 takes closing_quote_[3], which is 4.
    explicit ManifestScanner(std::string_view text)
        : text_(text), next_non_space_(text.size() + 1), closing_quote_(text.size() + 2) {
        const size_t n = text.size();
        next_non_space_[n] = n;
        closing_quote_[n] = npos;
        closing_quote_[n + 1] = npos;
        for (size_t i = n; i-- > 0;) {
            next_non_space_[i] = is_json_space(text[i]) ? next_non_space_[i + 1] : i;
            if (text[i] == '"')
                closing_quote_[i] = i;
            else if (text[i] == '\\')
                closing_quote_[i] = closing_quote_[i + 2];  // the escaped byte never ends the value
            else
                closing_quote_[i] = closing_quote_[i + 1];
        }
    }

    // Positions past the end, npos among them, come back unchanged so a failed step stays failed;
    // n maps to n.
    size_t skip_space(size_t at) const { return at > text_.size() ? at : next_non_space_[at]; }

    // Matches `literal` at `at`; returns the position after it or npos.
    size_t expect(size_t at, std::string_view literal) const {
        // at is clamped before substr, so a position past the end yields an empty view instead of
        // an exception, and the comparison then fails.
        if (at == npos || text_.substr(std::min(at, text_.size())).substr(0, literal.size()) != literal)
            return npos;
        return at + literal.size();
    }

    // Matches a double-quoted value at `at`: returns the position after its closing quote and
    // stores the raw (still escaped) content in `raw`.
    size_t value(size_t at, std::string_view& raw) const {
        if (at >= text_.size() || text_[at] != '"') return npos;
        // at + 1 is at most n here, so the lookup is in range; starting right after the opening
        // quote keeps backslash pairing correct.
        size_t close = closing_quote_[at + 1];
        if (close == npos) return npos;
        raw = text_.substr(at + 1, close - at - 1);
        return close + 1;
    }

    // `"key"\s*:\s*"value"` at `at`.
    size_t key_value(size_t at, std::string_view key, std::string_view& raw) const {
        size_t p = expect(at, key);
        if (p == npos) return npos;
        p = expect(skip_space(p), ":");
        if (p == npos) return npos;
        return value(skip_space(p), raw);
    }

    // The first match of `"key"\s*:\s*"value"` anywhere in the text.
    bool search(std::string_view key, std::string_view& raw) const {
        // Each occurrence of the key is tried in turn and the first full match wins, so `"name":
        // 5` is passed over for a later quoted value. A key inside a package object matches too,
        // which is how the top-level name comes from a package when the top level has none.
        for (size_t at = text_.find(key); at != npos; at = text_.find(key, at + 1))
            if (key_value(at, key, raw) != npos) return true;
        return false;
    }

    std::string_view text() const { return text_; }

private:
    std::string_view text_;
    std::vector<size_t> next_non_space_;
    std::vector<size_t> closing_quote_;
};

// Only four-hex-digit escapes reach this, so code is below 0x10000 and at most three bytes are
// written. Example: 0xE9 becomes the bytes 0xC3 0xA9.
void append_utf8(std::string& out, unsigned code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes json_escape (and the other JSON escapes a hand edit may use). An escape kemb does
// not know stays as written.
std::string json_unescape(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (size_t i = 0; i < raw.size(); ++i) {
        // A backslash as the last byte is copied as it is, since nothing follows it to pair with.
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out += raw[i];
            continue;
        }
        char e = raw[i + 1];
        char plain = 0;
        switch (e) {
            case '"': plain = '"'; break;
            case '\\': plain = '\\'; break;
            case '/': plain = '/'; break;
            case 'b': plain = '\b'; break;
            case 'f': plain = '\f'; break;
            case 'n': plain = '\n'; break;
            case 'r': plain = '\r'; break;
            case 't': plain = '\t'; break;
            default: break;
        }
        if (plain != 0) {
            out += plain;
            ++i;
            continue;
        }
        if (e == 'u' && i + 6 <= raw.size()) {
            unsigned code = 0;
            bool ok = true;
            for (size_t k = i + 2; k < i + 6; ++k) {
                int d = hex_digit(raw[k]);
                if (d < 0) ok = false;
                code = code * 16 + static_cast<unsigned>(d < 0 ? 0 : d);
            }
            if (ok) {
                append_utf8(out, code);
                i += 5;
                continue;
            }
        }
        out += raw[i];  // unknown escape: keep the backslash, the next byte follows as is
    }
    return out;
}

std::filesystem::path manifest_path(const std::filesystem::path& project_root) {
    return project_root / manifest_file;
}
}  // namespace

std::string json_escape(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += "\\u00";
                    out += hex[(c >> 4) & 0xF];
                    out += hex[c & 0xF];
                } else {
                    out += c;
                }
        }
    }
    return out;
}

// Package objects hold name then version and nothing else, the only shape parse_manifest accepts;
// a comma follows every entry but the last.
std::string render_manifest(const ProjectManifest& manifest) {
    std::string text = "{\n  \"name\": \"" + json_escape(manifest.name) + "\",\n";
    text += "  \"python\": \"" + json_escape(manifest.python) + "\",\n";
    text += "  \"packages\": [\n";
    for (size_t i = 0; i < manifest.packages.size(); ++i) {
        const PackageSpec& package = manifest.packages[i];
        text += "    { \"name\": \"" + json_escape(package.name) + "\", \"version\": \"" +
                json_escape(package.version) + "\" }";
        if (i + 1 < manifest.packages.size()) text += ',';
        text += '\n';
    }
    text += "  ]\n}\n";
    return text;
}

// Fields the text does not supply keep the ProjectManifest defaults: name python-project, empty
// python and no packages.
ProjectManifest parse_manifest(std::string_view text) {
    ProjectManifest manifest;
    ManifestScanner scan(text);
    std::string_view raw;
    if (scan.search("\"name\"", raw)) manifest.name = json_unescape(raw);
    if (scan.search("\"python\"", raw)) manifest.python = json_unescape(raw);

    // Package entries: {\s*"name"\s*:\s*"…"\s*,\s*"version"\s*:\s*"…"\s*} with a non-empty name,
    // taken left to right without overlap.
    size_t at = text.find('{');
    while (at != npos) {
        std::string_view name;
        std::string_view version;
        // Each brace is tried as the start of a package object. The top-level object fails here:
        // in the rendered layout its "name" pair is followed by "python", not "version".
        size_t p = scan.key_value(scan.skip_space(at + 1), "\"name\"", name);
        // An entry with an empty name is skipped, in line with handle_add refusing empty names.
        if (p != npos && !name.empty()) p = scan.expect(scan.skip_space(p), ",");
        else p = npos;
        if (p != npos) p = scan.key_value(scan.skip_space(p), "\"version\"", version);
        if (p != npos) p = scan.expect(scan.skip_space(p), "}");
        if (p != npos) {
            manifest.packages.push_back({json_unescape(name), json_unescape(version)});
            // After a match the search resumes past its closing brace, so objects never overlap;
            // after a miss it moves one byte past the failed brace. Each attempt is a fixed number
            // of table lookups plus short literal compares, so the loop stays linear.
            at = text.find('{', p);
        } else {
            at = text.find('{', at + 1);
        }
    }
    return manifest;
}

void require_manifest(const std::filesystem::path& project_root) {
    std::error_code error;
    auto status = std::filesystem::symlink_status(manifest_path(project_root), error);
    // symlink_status does not follow links, so a kemb.json symlink counts as present even when its
    // target is gone; on a status error exists() reports absent.
    if (!std::filesystem::exists(status)) throw std::runtime_error("No kemb.json found. Run 'kemb init' first.");
}

ProjectManifest load_manifest(const std::filesystem::path& project_root) {
    return parse_manifest(read_text_file(manifest_path(project_root)));
}

ProjectManifest load_manifest_or_default(const std::filesystem::path& project_root) {
    std::error_code error;
    // exists() with an error_code reports false on error, so an unreadable status yields the
    // defaults instead of a throw.
    if (!std::filesystem::exists(manifest_path(project_root), error)) return ProjectManifest{};
    return load_manifest(project_root);
}

void save_manifest(const std::filesystem::path& project_root, const ProjectManifest& manifest) {
    write_text_file(manifest_path(project_root), render_manifest(manifest));
}
