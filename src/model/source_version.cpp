// Placeholder until this module is built.
#include "model/source_version.h"

#include <stdexcept>

std::string source_version(const std::filesystem::path&) { throw std::runtime_error("not implemented yet"); }
