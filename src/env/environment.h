#pragma once
// The project's interpreter and its .venv.
#include <filesystem>
#include <optional>
#include <string>

#include "cli/command_result.h"
#include "project/manifest.h"

// kemb install
CommandResult handle_install(const std::filesystem::path& project_root);

// The interpreter installation step of `kemb python <version>`: nullopt on success,
// otherwise the failure result to return (nothing is recorded then).
std::optional<CommandResult> install_python_version(const std::string& version);

// .venv/bin/python when present, else the pyenv interpreter of the manifest's version, else "python3".
std::string find_project_python(const std::filesystem::path& project_root, const ProjectManifest& manifest);
