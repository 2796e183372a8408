#include "analysis/components.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>

#include "analysis/component_notes.h"
#include "analysis/line_notes.h"
#include "analysis/patterns.h"
#include "cli/text.h"

namespace {
constexpr size_t kCallSlots = 40;
constexpr std::array<std::string_view, 6> kNotCalls = {"if", "for", "def", "while", "class", "return"};
}  // namespace

int32_t indentation_width(std::string_view line) {
    int64_t width = 0;
    for (char c : line) {
        if (c == ' ') {
            width += 1;
        } else if (c == '\t') {
            width += 4;
        } else {
            break;
        }
    }
    return static_cast<int32_t>(std::min<int64_t>(width, INT32_MAX));  // saturates on absurd indentation
}

bool read_definition_header(std::string_view line, int32_t line_number, DefinitionHeader& header) {
    std::optional<HeaderMatch> match = match_definition_header(line);
    if (!match) return false;
    header.kind = match->kind;
    header.name = match->name;
    header.signature = trim_whitespace(line);
    header.start_line = line_number;
    header.indent = indentation_width(line);
    return true;
}

std::vector<DefinitionHeader> find_definition_headers(const std::vector<std::string_view>& lines) {
    std::vector<DefinitionHeader> headers;
    DefinitionHeader header;
    for (size_t i = 0; i < lines.size(); ++i)
        if (read_definition_header(lines[i], static_cast<int32_t>(i + 1), header)) headers.push_back(header);
    return headers;
}

namespace {
// How deep a line is when it comes to ending a component; blank and comment lines never end one.
constexpr int32_t kNeverEnds = -1;
int32_t closing_level(std::string_view line, std::string_view trimmed) {
    return trimmed.empty() || trimmed.front() == '#' ? kNeverEnds : indentation_width(line);
}

template <typename LevelOf>
int32_t end_line_of(size_t line_count, const DefinitionHeader& header, LevelOf level_of) {
    for (size_t i = static_cast<size_t>(header.start_line); i < line_count; ++i) {
        const int32_t level = level_of(i);
        if (level != kNeverEnds && level <= header.indent) return static_cast<int32_t>(i);  // line i+1 ends it
    }
    return static_cast<int32_t>(line_count);
}

// Adds a called name unless it is a keyword or listed already; false once every slot is taken.
template <typename Name>
bool gather_call(std::vector<Name>& calls, std::string_view name) {
    if (std::find(kNotCalls.begin(), kNotCalls.end(), name) != kNotCalls.end()) return true;
    if (std::find(calls.begin(), calls.end(), name) == calls.end()) calls.emplace_back(name);
    return calls.size() < kCallSlots;
}

// One call found in a file: the offsets of its name and of the byte after its parenthesis.
struct CallSite {
    size_t name_start = 0;
    size_t end = 0;
    std::string_view name;
};

// The calls of a text between two offsets, in the order collect_calls meets them, added to
// `sites`. A component's source is a run of whole lines of the text, and no call crosses into
// a component from before it (its first line starts with a keyword, not a parenthesis), so
// the calls of a source are exactly the sites that start and end inside it, and searching
// from its first line finds the same sites as searching the text from its start.
void add_call_sites(std::string_view text, size_t begin, size_t end, std::vector<CallSite>& sites) {
    const std::string_view searched = text.substr(0, end);
    size_t pos = begin;
    while (std::optional<CallMatch> call = find_call(searched, pos)) {
        pos = call->end;
        sites.push_back({static_cast<size_t>(call->name.data() - text.data()), call->end, call->name});
    }
}
}  // namespace

int32_t component_end_line(const std::vector<std::string_view>& lines, const DefinitionHeader& header) {
    return end_line_of(lines.size(), header, [&](size_t i) { return closing_level(lines[i], trim_view(lines[i])); });
}

std::string component_source(const std::vector<std::string_view>& lines, int32_t start_line, int32_t end_line) {
    std::string source;
    const size_t first = static_cast<size_t>(std::max(start_line, 1)) - 1;
    const size_t last = std::min(static_cast<size_t>(std::max(end_line, 0)), lines.size());
    size_t size = 0;
    for (size_t i = first; i < last; ++i) size += lines[i].size() + 1;
    source.reserve(size);
    for (size_t i = first; i < last; ++i) {
        source.append(lines[i]);
        source.push_back('\n');
    }
    return source;
}

std::vector<std::string> collect_calls(std::string_view source, std::string_view own_name) {
    std::vector<std::string> calls;
    size_t pos = 0;
    while (std::optional<CallMatch> call = find_call(source, pos)) {
        pos = call->end;
        if (!gather_call(calls, call->name)) break;
    }
    std::erase(calls, own_name);
    return calls;
}

std::vector<Component> build_components(const std::vector<std::string_view>& lines,
                                        const std::vector<DefinitionHeader>& headers) {
    // The lines may come from anywhere: gather them into one text that the components can share.
    const int32_t line_count = static_cast<int32_t>(std::min<size_t>(lines.size(), INT32_MAX));
    const SharedText content(component_source(lines, 1, line_count));
    std::vector<std::string_view> own_lines;
    std::vector<ScannedLine> scanned;
    own_lines.reserve(lines.size());
    scanned.reserve(lines.size());
    size_t start = 0;
    for (std::string_view line : lines) {
        own_lines.push_back(content.view().substr(start, line.size()));
        scanned.push_back(scan_line(own_lines.back()));
        start += line.size() + 1;
    }
    return build_components(content, own_lines, scanned, headers);
}

std::vector<Component> build_components(const SharedText& content, const std::vector<std::string_view>& lines,
                                        const std::vector<ScannedLine>& scanned,
                                        const std::vector<DefinitionHeader>& headers) {
    std::vector<Component> components;
    if (headers.empty()) return components;
    components.reserve(headers.size());
    // Nested components share lines: each line's facts are worked out once per file, and the
    // file is searched for calls once.
    struct LineFacts {
        std::string_view trimmed;
        int32_t level = kNeverEnds;
        bool explained = false;
        std::string_view explanation;
        SourceTraits traits;
    };
    std::vector<LineFacts> facts(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        facts[i].trimmed = scanned[i].trimmed;
        facts[i].level = closing_level(lines[i], facts[i].trimmed);
    }
    auto facts_of = [&](size_t i) -> const LineFacts& {
        LineFacts& f = facts[i];
        if (!f.explained) {
            f.explanation = explain_trimmed_line(f.trimmed, scanned[i].texts);
            f.traits = {untrimmed_line_texts(lines[i], f.trimmed, scanned[i].texts)};
            f.explained = true;
        }
        return f;
    };
    // Every line is followed by its line feed in `content`, so the lines of a component are
    // one piece of it. Components nest or lie apart: only the outermost ones are searched for calls.
    struct Span {
        int32_t end_line = 0;
        size_t begin = 0;
        size_t end = 0;
    };
    std::vector<Span> spans;
    spans.reserve(headers.size());
    std::vector<CallSite> sites;
    size_t searched_until = 0;
    for (const DefinitionHeader& header : headers) {
        Span& span = spans.emplace_back();
        span.end_line = end_line_of(lines.size(), header, [&](size_t i) { return facts[i].level; });
        const std::string_view last_line = lines[static_cast<size_t>(span.end_line) - 1];
        span.begin = static_cast<size_t>(lines[static_cast<size_t>(header.start_line) - 1].data() - content.data());
        span.end = static_cast<size_t>(last_line.data() - content.data()) + last_line.size() + 1;
        if (span.begin >= searched_until) {
            add_call_sites(content, span.begin, span.end, sites);
            searched_until = span.end;
        }
    }
    std::vector<std::string_view> called;
    for (size_t h = 0; h < headers.size(); ++h) {
        const DefinitionHeader& header = headers[h];
        Component component;
        component.kind = header.kind;
        component.name = header.name;
        component.start_line = header.start_line;
        component.end_line = spans[h].end_line;
        component.indent = header.indent;
        component.signature = header.signature;
        const size_t first = static_cast<size_t>(component.start_line) - 1;
        const size_t last = static_cast<size_t>(component.end_line);
        const size_t source_begin = spans[h].begin;
        const size_t source_end = spans[h].end;
        component.source = content.piece(content.view().substr(source_begin, source_end - source_begin));

        auto site = std::lower_bound(sites.begin(), sites.end(), source_begin,
                                     [](const CallSite& s, size_t offset) { return s.name_start < offset; });
        called.clear();
        for (; site != sites.end() && site->end <= source_end; ++site)
            if (!gather_call(called, site->name)) break;
        std::erase(called, component.name);
        component.calls.assign(called.begin(), called.end());  // sized once

        SourceTraits traits;
        size_t explained = 0;
        for (size_t i = first; i < last; ++i) {
            const LineFacts& f = facts_of(i);
            traits = traits | f.traits;
            explained += f.explanation.empty() ? 0 : 1;
        }
        component.lines.reserve(explained);
        for (size_t i = first; i < last; ++i)
            if (!facts[i].explanation.empty())
                component.lines.push_back(LineNote{static_cast<int32_t>(i + 1), content.piece(facts[i].trimmed),
                                                   FixedText::of_literal(facts[i].explanation)});
        component.explanation = explain_component(component.kind, component.name, traits);
        component.stage = classify_stage(component.kind, component.name, traits);
        component.inputs = extract_inputs(component.signature, component.source);
        component.output = describe_output(traits);
        component.side_effects = list_side_effects(traits);
        components.push_back(std::move(component));
    }
    return components;
}
