/*
 * Carries out form-posted actions on the repository at options.root. handle_action decodes the
 * form body into a name-to-value map, chooses an action from the request target, and returns the
 * text to show. Checkout, branch, merge and abort return git output; commit and file save return
 * fixed messages. Branch names must pass usable_branch before being shell-quoted into a command.
 * Saved paths must pass is_safe_relative_path and keep the line endings of the file they replace.
 */
#include "track/actions.h"

#include <filesystem>
#include <map>
#include <stdexcept>

#include "cli/files.h"
#include "cli/shell.h"

namespace {
using Fields = std::map<std::string, std::string, std::less<>>;

bool is_c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the two bytes after a "%" as the C library reads a base-16 number: optional white
// space and sign, then hexadecimal digits up to the first other byte.
int escape_value(std::string_view two) {
    size_t i = 0;
    while (i < two.size() && is_c_space(two[i])) ++i;
    bool negative = false;
    // A leading sign is accepted: %-1 reads as -1, and decode_form_value keeps its low byte, 0xFF.
    if (i < two.size() && (two[i] == '+' || two[i] == '-')) negative = two[i++] == '-';
    // After optional space and sign, a first byte that is not a hex digit rejects the request with
    // status 400. Example: %zz throws, while %4g reads as 4, stopping at g.
    if (i >= two.size() || hex_digit(two[i]) < 0)
        throw RequestError(400, "Malformed percent escape in form data: %" + std::string(two));
    int value = 0;
    for (; i < two.size() && hex_digit(two[i]) >= 0; ++i) value = value * 16 + hex_digit(two[i]);
    return negative ? -value : value;
}

// Pieces are split on &. A piece without = is dropped, and a repeated name keeps its last value,
// so branch=a&branch=b yields b.
Fields form_fields(std::string_view body) {
    Fields fields;
    size_t start = 0;
    for (;;) {
        size_t amp = body.find('&', start);
        std::string_view piece = body.substr(start, amp == std::string_view::npos ? body.npos : amp - start);
        size_t eq = piece.find('=');
        if (eq != std::string_view::npos)
            fields.insert_or_assign(decode_form_value(piece.substr(0, eq)), decode_form_value(piece.substr(eq + 1)));
        if (amp == std::string_view::npos) break;
        start = amp + 1;
    }
    return fields;
}

const std::string* field(const Fields& fields, std::string_view name) {
    auto it = fields.find(name);
    return it == fields.end() ? nullptr : &it->second;
}

// Rejects a missing or empty branch and one starting with -, which git would read as an option.
bool usable_branch(const std::string* branch) { return branch && !branch->empty() && (*branch)[0] != '-'; }

std::string git_output(const TrackOptions& options, const std::string& command) {
    // stderr is folded into the captured text so git's error messages reach the caller.
    return capture_output(in_directory(options.root, command + " 2>&1"));
}

std::string save_file(const TrackOptions& options, const std::string& path, const std::string& content) {
    if (!is_safe_relative_path(path)) return "Refused unsafe file path.";
    const std::filesystem::path target = options.root.string() + "/" + path;
    std::string replaced;
    std::error_code error;
    // The current file, when there is one, is read only to learn its line endings; a new file
    // counts as having none.
    if (std::filesystem::is_regular_file(target, error)) replaced = read_text_file(target);
    write_text_file(target, text_with_line_endings_of(content, replaced));
    // The path is staged when git is available, and the reply is the same whatever git add
    // returns.
    if (command_exists("git")) run_shell(in_directory(options.root, "git add -- " + shell_quote(path)));
    return "Saved resolved file.";
}
}  // namespace

// + becomes a space, and % with at least two bytes after it becomes one byte; a % among the last
// two bytes is copied as is. Example: a+b%41 gives a bA.
std::string decode_form_value(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size()) {
            out += static_cast<char>(static_cast<unsigned char>(escape_value(text.substr(i + 1, 2)) & 0xFF));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Rejects a leading slash and any element that is exactly `..`; other elements pass, including
// empty ones and `.`. Example: src/../x fails, src/..x passes.
bool is_safe_relative_path(std::string_view path) {
    if (!path.empty() && path[0] == '/') return false;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        std::string_view element = path.substr(start, slash == std::string_view::npos ? path.npos : slash - start);
        if (element == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::string text_with_line_endings_of(std::string_view submitted, std::string_view replaced) {
    // If the replaced text has any carriage return, the submission is kept byte for byte.
    // Otherwise each CR LF pair becomes LF and a lone CR stays. Example: a\r\nb against x\n gives
    // a\nb.
    if (replaced.find('\r') != std::string_view::npos) return std::string(submitted);
    std::string out;
    out.reserve(submitted.size());
    for (size_t i = 0; i < submitted.size(); ++i) {
        if (submitted[i] == '\r' && i + 1 < submitted.size() && submitted[i + 1] == '\n') continue;
        out += submitted[i];
    }
    return out;
}

std::string handle_action(const TrackOptions& options, const HttpRequest& request) {
    // Any method but POST gets an empty string, while an unknown POST target gets the
    // not-understood text.
    if (request.method != "POST") return {};
    const Fields fields = form_fields(request.body);
    const std::string& target = request.target;
    const std::string* branch = field(fields, "branch");

    if (target == "/git/checkout" && usable_branch(branch))
        return git_output(options, "git checkout " + shell_quote(*branch) + " --");
    if (target == "/git/branch" && usable_branch(branch))
        return git_output(options, "git checkout -b " + shell_quote(*branch));
    if (target == "/git/merge" && usable_branch(branch))
        return git_output(options, "git merge --no-edit --end-of-options " + shell_quote(*branch));
    if (target == "/git/abort") return git_output(options, "git merge --abort");
    if (target == "/git/commit") {
        const std::string* message = field(fields, "message");
        if (!message || message->empty()) return "Commit was not created because the message was empty.";
        // git add -A stages every change under the root before the commit, and the reply is the
        // same fixed text whatever either command returns.
        run_shell(in_directory(options.root, "git add -A"));
        run_shell(in_directory(options.root, "git commit -m " + shell_quote(*message)));
        return "Commit request sent.";
    }
    if (target == "/file/save") {
        const std::string* path = field(fields, "path");
        const std::string* content = field(fields, "content");
        // Both path and content must be present; otherwise the request falls through to the
        // not-understood reply.
        if (path && content) return save_file(options, *path, *content);
    }
    return "Action was not understood.";
}
