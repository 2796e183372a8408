#include "env/environment.h"

#include <cstdio>
#include <system_error>

#include "cli/shell.h"
#include "cli/text.h"
#include "project/packages.h"

namespace fs = std::filesystem;

namespace {
// What kemb says about the environment, kept together so the wording can be checked at a glance.
std::string pyenv_install_failed(const std::string& version) {
    return "pyenv could not install Python " + version + ".";
}
std::string pyenv_missing_notice(const std::string& version) {
    return "pyenv is not installed; creating .venv with system python3 instead of Python " + version + ".\n";
}
std::string venv_creation_failed(const std::string& interpreter) {
    return "Could not create .venv with " + interpreter + ".";
}
constexpr const char* pip_failed = "pip install failed. Check package names, versions, or network access.";
constexpr const char* install_succeeded = "Installed packages into .venv.";
std::string pyenv_missing_for_python(const std::string& version) {
    return "pyenv is not installed. Install pyenv, then run kemb python " + version + ", or use 'kemb use " +
           version + "' to only record the version.";
}

constexpr const char* system_python = "python3";

fs::path venv_dir(const fs::path& project_root) { return project_root / ".venv"; }

// True when nothing at all is at the path (a dangling symlink counts as something).
bool nothing_at(const fs::path& path) {
    std::error_code error;
    return !fs::exists(fs::symlink_status(path, error));
}

// The interpreter of an installed pyenv version, or empty when pyenv names no prefix for it.
std::string pyenv_interpreter(const std::string& version) {
    const std::string prefix =
        trim_whitespace(capture_output("pyenv prefix " + shell_quote(version) + " 2>/dev/null"));
    if (prefix.empty()) return {};
    return (fs::path(prefix) / "bin" / "python").string();
}

// Runs `pyenv install -s <version>`; true on success. Already installed versions are skipped by pyenv.
bool pyenv_install(const std::string& version) {
    return run_shell("pyenv install -s " + shell_quote(version)) == 0;
}

// Creates .venv with the interpreter. A failed attempt may leave a half-made directory behind
// (for instance a venv without pip); it is removed so that the next install tries again instead
// of reusing a broken environment. Only called when nothing was at the path before.
bool create_venv(const std::string& interpreter, const fs::path& venv) {
    const int status = run_shell(shell_quote(interpreter) + " -m venv " + shell_quote(venv.string()));
    if (exit_status_of(status) == 0) return true;
    std::error_code ignored;
    fs::remove_all(venv, ignored);
    return false;
}
}  // namespace

CommandResult handle_install(const fs::path& project_root) {
    require_manifest(project_root);
    const ProjectManifest manifest = load_manifest(project_root);
    const fs::path venv = venv_dir(project_root);
    std::string interpreter = system_python;

    if (!manifest.python.empty()) {
        if (command_exists("pyenv")) {
            if (!pyenv_install(manifest.python)) return {1, pyenv_install_failed(manifest.python)};
            std::string from_pyenv = pyenv_interpreter(manifest.python);
            if (!from_pyenv.empty()) interpreter = std::move(from_pyenv);
        } else if (nothing_at(venv)) {
            const std::string notice = pyenv_missing_notice(manifest.python);
            std::fwrite(notice.data(), 1, notice.size(), stdout);
            std::fflush(stdout);
        }
    }

    // An existing .venv is reused as it is, whichever interpreter made it.
    if (nothing_at(venv) && !create_venv(interpreter, venv)) return {1, venv_creation_failed(interpreter)};

    write_requirements(project_root, manifest);
    const fs::path pip = venv / "bin" / "pip";
    const int status =
        run_shell(shell_quote(pip.string()) + " install -r " + shell_quote((project_root / "requirements.txt").string()));
    if (exit_status_of(status) != 0) return {1, pip_failed};
    return {0, install_succeeded};
}

std::optional<CommandResult> install_python_version(const std::string& version) {
    if (!command_exists("pyenv")) return CommandResult{1, pyenv_missing_for_python(version)};
    if (!pyenv_install(version)) return CommandResult{1, pyenv_install_failed(version)};
    return std::nullopt;
}

std::string find_project_python(const fs::path& project_root, const ProjectManifest& manifest) {
    const fs::path venv_python = venv_dir(project_root) / "bin" / "python";
    std::error_code error;
    if (fs::exists(venv_python, error)) return venv_python.string();
    if (!manifest.python.empty() && command_exists("pyenv")) {
        std::string from_pyenv = pyenv_interpreter(manifest.python);
        if (!from_pyenv.empty()) return from_pyenv;
    }
    return system_python;
}
