#pragma once
// The outcome of one kemb command and the argument list every handler receives.
#include <string>
#include <vector>

struct CommandResult {
    int code = 0;      // process exit status; 0 means success
    std::string text;  // printed after the command (stdout for 0, stderr otherwise); may be empty
};

// Process arguments after the program name; element 0 is the command word.
using Arguments = std::vector<std::string>;
