#pragma once
// Running outside programs through the POSIX shell.
#include <filesystem>
#include <string>
#include <string_view>

// Wraps text in single quotes so the shell passes it through as one word.
std::string shell_quote(std::string_view text);

// True when `command -v name` finds the program on the search path.
bool command_exists(std::string_view name);

// Runs a command line through the shell and returns its standard output
// (empty when the shell cannot be started). The exit status is ignored.
std::string capture_output(const std::string& command_line);

// Turns a wait status from system() into an exit code: the exit status,
// 128 + signal for a killed child, 1 otherwise.
int exit_status_of(int status);

// "cd <quoted dir> && <command line>".
std::string in_directory(const std::filesystem::path& directory, std::string_view command_line);

// Runs a command line through the shell, inheriting the terminal; returns the raw wait status.
int run_shell(const std::string& command_line);
