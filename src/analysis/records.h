#pragma once
// The records the analysis produces: one FileInsight per project file, its Components,
// and their explained LineNotes. Plain values; the list order is the order of output.
// The file's text, the components' sources and the explained lines' code share the
// bytes of the one copy of the file; explanations point at kemb's fixed texts.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/shared_text.h"

struct LineNote {
    int32_t number = 0;      // 1-based line number in the file
    SharedText code;         // the line without surrounding blanks
    FixedText explanation;   // never empty
};

struct Component {
    std::string kind;  // "class", "def" or "struct"
    std::string name;
    int32_t start_line = 0;
    int32_t end_line = 0;
    int32_t indent = 0;  // 1 per leading space, 4 per leading tab; 0 is top level
    std::string signature;
    std::string explanation;
    std::string stage;  // "Entry", "Input", "Processing", "State", "Output", "Infrastructure"
    std::vector<std::string> inputs;
    std::string output;
    std::vector<std::string> side_effects;
    std::vector<std::string> calls;
    SharedText source;  // the component's lines, each followed by a line feed
    std::vector<LineNote> lines;
};

struct FileInsight {
    std::string path;  // relative to the project root, "/"-separated
    std::string role;
    std::string overview;
    std::vector<std::string> imports;   // at most 24
    std::vector<std::string> insights;  // at most 16
    std::vector<std::string> warnings;  // at most 10
    std::vector<Component> components;
    bool has_conflict_markers = false;
    std::string conflict_note;
    SharedText content;  // every line followed by one line feed; empty when unreadable
};

// Appends text unless it is empty, already present, or the list holds `limit` entries.
void add_unique_limited(std::vector<std::string>& list, std::string_view text, size_t limit);
