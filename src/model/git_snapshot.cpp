// Placeholder until this module is built.
#include "model/git_snapshot.h"

#include <stdexcept>

GitSnapshot take_git_snapshot(const std::filesystem::path&) { throw std::runtime_error("not implemented yet"); }
