/*
 * Entry point: passes the arguments after the program name, with the current directory as project
 * root, to dispatch_command. Any result text is printed with a line feed, to stdout for code 0 and
 * to stderr otherwise, and the code becomes the exit status.
 */
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include "cli/dispatch.h"

int main(int argc, char** argv) {
    Arguments args(argv + 1, argv + argc);
    std::error_code error;
    std::filesystem::path project_root = std::filesystem::current_path(error);
    if (error) {
        std::cerr << "Could not read the current directory: " << error.message() << '\n';
        return 1;
    }
    CommandResult result = dispatch_command(project_root, args);
    if (!result.text.empty()) {
        std::FILE* stream = result.code == 0 ? stdout : stderr;
        std::fwrite(result.text.data(), 1, result.text.size(), stream);
        std::fputc('\n', stream);
    }
    std::fflush(stdout);
    return result.code;
}
