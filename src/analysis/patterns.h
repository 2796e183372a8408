#pragma once
// Small hand-written scanners for the few line patterns the analysis recognises.
// Each one reads a std::string_view once, left to right, and never backtracks
// more than a constant amount, so every scan is linear in its input.
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>

// Whitespace as a pattern's \s sees it on bytes: space, \t, \n, \v, \f, \r.
bool is_pattern_space(char c);
// [A-Za-z_] and [A-Za-z0-9_].
bool is_identifier_start(char c);
bool is_identifier_char(char c);

// An import statement at the start of a line, after optional whitespace:
//   "import" ws+ text   or   "from" ws+ module ws+ "import" ws+ text.
// Gives the statement from its keyword to the end of the line, stopping before any
// carriage return; nothing when the line holds no such statement.
std::optional<std::string_view> match_import_statement(std::string_view line);

struct HeaderMatch {
    std::string_view kind;  // "class", "def" or "struct"
    std::string_view name;
};

// A definition header: optional leading whitespace, then "class", "def" or "struct",
// whitespace, and an identifier.
std::optional<HeaderMatch> match_definition_header(std::string_view line);

struct CallMatch {
    std::string_view name;  // identifier, dots allowed after its first character
    size_t end = 0;         // position just after the opening parenthesis
};

// The leftmost name at or after `from` that is followed by optional whitespace and
// "(". Line feeds count as whitespace, so a call can span lines.
std::optional<CallMatch> find_call(std::string_view text, size_t from);

// A fixed set of up to 64 texts searched for together: one pass over a text tells
// which of them occur in it anywhere. Bit k of a result stands for the k-th text.
struct NeedleSet {
    std::array<std::string_view, 64> needles{};
    size_t count = 0;
    std::array<uint64_t, 256> single_byte{};   // one-byte texts, by their byte
    std::array<uint8_t, 65536> pair_starts{};   // nonzero for a pair of bytes at which some text can start
    std::array<uint64_t, 4096> by_pair_hash{};  // longer texts, by a hash of their first two bytes
};

NeedleSet make_needle_set(std::span<const std::string_view> needles);
NeedleSet make_needle_set(std::initializer_list<std::string_view> needles);

uint64_t find_needles(const NeedleSet& set, std::string_view text);

inline bool has_needle(uint64_t found, size_t index) { return (found >> index) & 1u; }
