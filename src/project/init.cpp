// Placeholder until this module is built.
#include "project/init.h"

#include <stdexcept>

CommandResult handle_init(const std::filesystem::path&, const Arguments&) { throw std::runtime_error("not implemented yet"); }
