// Placeholder until this module is built.
#include "project/commands.h"

#include <stdexcept>

CommandResult handle_add(const std::filesystem::path&, const Arguments&) { throw std::runtime_error("not implemented yet"); }
CommandResult handle_remove(const std::filesystem::path&, const Arguments&) { throw std::runtime_error("not implemented yet"); }
CommandResult handle_python_version(const std::filesystem::path&, const Arguments&) { throw std::runtime_error("not implemented yet"); }
CommandResult handle_list(const std::filesystem::path&) { throw std::runtime_error("not implemented yet"); }
