// Placeholder until this module is built.
#include "env/run.h"

#include <stdexcept>

CommandResult handle_run(const std::filesystem::path&, const Arguments&) { throw std::runtime_error("not implemented yet"); }
