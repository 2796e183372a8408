// Placeholder until this module is built.
#include "analysis/analyse_file.h"

#include <stdexcept>

FileInsight analyse_file(const std::filesystem::path&, const std::filesystem::path&) { throw std::runtime_error("not implemented yet"); }
