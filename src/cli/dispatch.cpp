/*
 * Maps the first argument to a command handler through a fixed table and turns every outcome into
 * a CommandResult. Help or no arguments gives code 0 with the usage text. A std::exception from a
 * handler gives code 1 with its message, and an unknown word gives code 2 followed by the usage
 * text.
 */
#include "cli/dispatch.h"

#include <exception>
#include <string>

#include "env/environment.h"
#include "env/run.h"
#include "project/commands.h"
#include "project/init.h"
#include "track/server.h"

const std::string_view usage_text =
    "kemb 0.1.1\n"
    "\n"
    "Usage:\n"
    "  kemb init [name]                 Create a Python project with kemb metadata and flow.toml\n"
    "  kemb add <package> [version]     Add a Python dependency\n"
    "  kemb remove <package>            Remove a dependency\n"
    "  kemb install                     Create/update .venv and install packages\n"
    "  kemb run <file.py> [args...]     Run code with this project's selected Python\n"
    "  kemb python <version>            Install/select Python version through pyenv when available\n"
    "  kemb use <version>               Record the Python version for this project\n"
    "  kemb list                        Show configured Python and packages\n"
    "  kemb track [options]             Serve project/package/code history dashboard\n"
    "\n"
    "Track options:\n"
    "  --port <number>                  HTTP port (default: 8000)\n"
    "  --host <address>                 Bind address (default: 127.0.0.1)\n"
    "  --watch-ms <milliseconds>        Saved-file polling interval (default: 1200)\n"
    "  --no-watch                       Disable automatic browser refresh\n"
    ;

namespace {
using Root = std::filesystem::path;
using Handler = CommandResult (*)(const Root&, const Arguments&);

// One table row: the command word and the handler called for it.
struct CommandRow {
    std::string_view word;
    Handler handler;
};

// Compared byte for byte against element 0, in this order.
const CommandRow command_table[] = {
    {"init", handle_init},
    {"add", handle_add},
    {"remove", handle_remove},
    {"install", [](const Root& root, const Arguments&) { return handle_install(root); }},
    {"run", handle_run},
    {"python", handle_python_version},
    {"use", handle_python_version},
    {"track", handle_track},
    {"list", [](const Root& root, const Arguments&) { return handle_list(root); }},
};
}  // namespace

// Rows are tried in order and the first equal word wins. Handlers get the full argument list, so
// python and use can share one handler. The lambdas adapt handlers that need only the root.
CommandResult dispatch_command(const std::filesystem::path& project_root, const Arguments& args) {
    // An empty argument list is treated like --help and succeeds.
    if (args.empty() || args[0] == "--help" || args[0] == "-h") return {0, std::string(usage_text)};
    for (const CommandRow& row : command_table) {
        if (args[0] != row.word) continue;
        try {
            return row.handler(project_root, args);
        } catch (const std::exception& error) {
            // Only std::exception and its subclasses are caught; anything else propagates to the
            // caller.
            return {1, error.what()};
        }
    }
    // An unknown word, such as "build", gives code 2 with the message and then the usage text.
    return {2, "Unknown command: " + args[0] + "\n\n" + std::string(usage_text)};
}
