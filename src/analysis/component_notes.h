#pragma once
// The plain-language description of a component: explanation, architectural stage,
// and contract (inputs, output, side effects), all from fixed keyword rules.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct KnownComponentNote {
    std::string_view name;
    std::string_view explanation;
};

// Explanations for well-known component names, whatever their kind or file.
const std::vector<KnownComponentNote>& known_component_notes();

// Which of the texts the rules look for occur in a component's source. No such text
// holds a line feed, so the traits of a source are the union of its lines' traits.
struct SourceTraits {
    uint64_t found = 0;
};
SourceTraits source_traits(std::string_view text);
inline SourceTraits operator|(SourceTraits a, SourceTraits b) { return {a.found | b.found}; }

std::string explain_component(std::string_view kind, std::string_view name, std::string_view source);
std::string explain_component(std::string_view kind, std::string_view name, SourceTraits source);

// "Entry", "Input", "Processing", "State", "Output" or "Infrastructure".
std::string classify_stage(std::string_view kind, std::string_view name, std::string_view source);
std::string classify_stage(std::string_view kind, std::string_view name, SourceTraits source);

// Parameter names from the first parenthesised list of the source, at most 8.
std::vector<std::string> extract_inputs(std::string_view signature, std::string_view source);

std::string describe_output(std::string_view source);
std::string describe_output(SourceTraits source);

// Never empty.
std::vector<std::string> list_side_effects(std::string_view source);
std::vector<std::string> list_side_effects(SourceTraits source);
