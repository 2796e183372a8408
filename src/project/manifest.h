#pragma once
// kemb.json: the project's name, Python version and packages.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct PackageSpec {
    std::string name;
    std::string version;  // empty for any version
};

struct ProjectManifest {
    std::string name = "python-project";
    std::string python;  // empty when not set
    std::vector<PackageSpec> packages;
};

// Throws std::runtime_error("No kemb.json found. Run 'kemb init' first.") when kemb.json is absent.
void require_manifest(const std::filesystem::path& project_root);

// Reads kemb.json; throws "Could not read " + path.
ProjectManifest load_manifest(const std::filesystem::path& project_root);

// The defaults when kemb.json is absent, otherwise load_manifest.
ProjectManifest load_manifest_or_default(const std::filesystem::path& project_root);

// Writes kemb.json in its fixed layout; throws "Could not write " + path.
void save_manifest(const std::filesystem::path& project_root, const ProjectManifest& manifest);

// The text form of kemb.json, and the reader over such a text.
std::string render_manifest(const ProjectManifest& manifest);
ProjectManifest parse_manifest(std::string_view text);

std::string json_escape(std::string_view text);
