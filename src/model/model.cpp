// Placeholder until this module is built.
#include "model/model.h"

#include <stdexcept>

ProjectModel refresh_model(const std::filesystem::path&) { throw std::runtime_error("not implemented yet"); }
