#pragma once
// flow.toml: the model in TOML form, rewritten only when its text changes.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "model/model.h"

// Appends `text` as the body of a TOML basic string: tab, line feed, carriage return,
// double quote and backslash escaped; other bytes below 0x20 dropped; 0x7F as \u007F;
// every byte that is not part of valid UTF-8 replaced by U+FFFD.
void append_toml_escaped(std::string& out, std::string_view text);
std::string toml_escape(std::string_view text);

// ["a", "b"] on one line; [] when empty.
std::string toml_string_array(const std::vector<std::string>& list);

// The complete text of flow.toml for a model and its source version.
std::string render_flow_model(const ProjectModel& model, std::string_view version);

// Writes root/flow.toml unless it already holds exactly the rendered text.
// Throws "Could not read " / "Could not write " + the target path.
void write_flow_model(const std::filesystem::path& root, const ProjectModel& model);

// True when the file at `path` holds exactly `text` (compared in pieces, without loading it whole);
// false when nothing exists there. Throws "Could not read " + path when it exists but cannot be read.
bool file_holds_text(const std::filesystem::path& path, std::string_view text);
