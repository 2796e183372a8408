// Placeholder until this module is built.
#include "track/server.h"

#include <stdexcept>

CommandResult handle_track(const std::filesystem::path&, const Arguments&) { throw std::runtime_error("not implemented yet"); }
