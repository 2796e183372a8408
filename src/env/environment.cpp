// Placeholder until this module is built.
#include "env/environment.h"

#include <stdexcept>

CommandResult handle_install(const std::filesystem::path&) { throw std::runtime_error("not implemented yet"); }
std::optional<CommandResult> install_python_version(const std::string&) { throw std::runtime_error("not implemented yet"); }
std::string find_project_python(const std::filesystem::path&, const ProjectManifest&) { throw std::runtime_error("not implemented yet"); }
