// Placeholder until this module is built.
#include "project/packages.h"

#include <stdexcept>

std::string_view distribution_alias(std::string_view) { throw std::runtime_error("not implemented yet"); }
std::string_view distribution_for_import(std::string_view) { throw std::runtime_error("not implemented yet"); }
bool is_standard_library_module(std::string_view) { throw std::runtime_error("not implemented yet"); }
std::string requirement_line(const PackageSpec&) { throw std::runtime_error("not implemented yet"); }
void write_requirements(const std::filesystem::path&, const ProjectManifest&) { throw std::runtime_error("not implemented yet"); }
