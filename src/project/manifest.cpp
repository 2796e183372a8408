// Placeholder until this module is built.
#include "project/manifest.h"

#include <stdexcept>

void require_manifest(const std::filesystem::path&) { throw std::runtime_error("not implemented yet"); }
ProjectManifest load_manifest(const std::filesystem::path&) { throw std::runtime_error("not implemented yet"); }
ProjectManifest load_manifest_or_default(const std::filesystem::path&) { throw std::runtime_error("not implemented yet"); }
void save_manifest(const std::filesystem::path&, const ProjectManifest&) { throw std::runtime_error("not implemented yet"); }
std::string render_manifest(const ProjectManifest&) { throw std::runtime_error("not implemented yet"); }
ProjectManifest parse_manifest(std::string_view) { throw std::runtime_error("not implemented yet"); }
std::string json_escape(std::string_view) { throw std::runtime_error("not implemented yet"); }
