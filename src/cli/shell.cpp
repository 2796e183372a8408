/*
 * Thin wrappers over the POSIX shell: shell_quote builds single words that the other helpers
 * splice into command lines, system() and popen() run them, and exit_status_of turns the raw wait
 * status into an exit code.
 */
#include "cli/shell.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

std::string shell_quote(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '\'';
    for (char c : text) {
        // A quote cannot appear inside single quotes, so it closes the quote, adds an escaped
        // quote and reopens: it's becomes 'it'\''s'.
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

bool command_exists(std::string_view name) {
    const std::string line = "command -v " + shell_quote(name) + " >/dev/null 2>&1";
    return std::system(line.c_str()) == 0;
}

std::string capture_output(const std::string& command_line) {
    std::string output;
    FILE* pipe = popen(command_line.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
    return output;
}

int exit_status_of(int status) {
    // system() returns -1 when no child could be started.
    if (status == -1) return 1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}

std::string in_directory(const std::filesystem::path& directory, std::string_view command_line) {
    std::string line = "cd " + shell_quote(directory.string()) + " && ";
    line += command_line;
    return line;
}

int run_shell(const std::string& command_line) {
    // Flushing first keeps buffered parent output ahead of what the child writes to the same
    // terminal.
    std::fflush(stdout);
    std::fflush(stderr);
    return std::system(command_line.c_str());
}
