// Placeholder until this module is built.
#include "analysis/scan.h"

#include <stdexcept>

std::vector<FileInsight> scan_project(const std::filesystem::path&) { throw std::runtime_error("not implemented yet"); }
bool is_skipped_path(std::string_view) { throw std::runtime_error("not implemented yet"); }
std::string lowercase_extension(const std::filesystem::path&) { throw std::runtime_error("not implemented yet"); }
bool is_source_file(const std::filesystem::path&) { throw std::runtime_error("not implemented yet"); }
std::filesystem::path relative_path(const std::filesystem::path&, const std::filesystem::path&) { throw std::runtime_error("not implemented yet"); }
