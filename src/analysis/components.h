#pragma once
// Classes, functions and structures of a source file, found line by line and
// delimited by indentation.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/line_texts.h"
#include "analysis/records.h"

struct DefinitionHeader {
    std::string kind;  // "class", "def" or "struct"
    std::string name;
    std::string signature;  // the header line without surrounding blanks
    int32_t start_line = 0;
    int32_t indent = 0;
};

// 1 per leading space, 4 per leading tab; any other byte ends the count.
int32_t indentation_width(std::string_view line);

// The header that opens on this line, if any.
bool read_definition_header(std::string_view line, int32_t line_number, DefinitionHeader& header);

std::vector<DefinitionHeader> find_definition_headers(const std::vector<std::string_view>& lines);

// The line before the first later non-blank, non-comment line indented no deeper
// than the header; the last line of the file when there is none.
int32_t component_end_line(const std::vector<std::string_view>& lines, const DefinitionHeader& header);

// Lines start_line..end_line, each followed by a line feed.
std::string component_source(const std::vector<std::string_view>& lines, int32_t start_line, int32_t end_line);

// Names called in the source, first appearance first: at most 40 are gathered
// (the component's own name included), then the own name is removed.
std::vector<std::string> collect_calls(std::string_view source, std::string_view own_name);

// One finished component per header: range, source, calls, line notes, explanation,
// stage and contract.
std::vector<Component> build_components(const std::vector<std::string_view>& lines,
                                        const std::vector<DefinitionHeader>& headers);
// The same for the lines of `content`, a text whose every line ends with a line feed,
// given each line already scanned (`scanned[i]` belongs to `lines[i]`) and the headers
// read from these lines. The sources and the explained code are pieces of `content`.
std::vector<Component> build_components(const SharedText& content, const std::vector<std::string_view>& lines,
                                        const std::vector<ScannedLine>& scanned,
                                        const std::vector<DefinitionHeader>& headers);
