#pragma once
// Per-line findings of a source file: its import statements, notes on particular
// statements (with their line numbers) and statement warnings.
#include <cstdint>
#include <string_view>

#include "analysis/line_texts.h"
#include "analysis/records.h"

inline constexpr size_t kImportLimit = 24;
inline constexpr size_t kInsightLimit = 16;
inline constexpr size_t kWarningLimit = 10;

// The note for a trimmed line, or empty.
std::string_view statement_note(std::string_view trimmed);

// The warning for a trimmed line, or empty.
std::string_view statement_warning(std::string_view trimmed);

// Adds what line `number` contributes to imports, insights and warnings.
void add_line_findings(FileInsight& insight, std::string_view line, int32_t number);
void add_line_findings(FileInsight& insight, std::string_view line, const ScannedLine& scanned, int32_t number);
