#pragma once
// What kemb says about a file as a whole: its role, its overview, merge-conflict
// markers, the video-pipeline architecture notes and the large-file warning.
#include <cstddef>
#include <string_view>

#include "analysis/records.h"

inline constexpr std::string_view kUnreadableOverview = "Could not read this file.";
inline constexpr std::string_view kConflictNote =
    "This file contains git conflict markers. The competing edits were not resolved during merge/rebase.";
inline constexpr size_t kLargeFileBytes = 50000;

// Role label from the file name (case-sensitive) or the lower-cased extension.
std::string_view file_role(std::string_view file_name, std::string_view extension);

// Overview sentence from the name, the extension and the number of lines.
std::string_view file_overview(std::string_view file_name, std::string_view extension, size_t line_count);

// True when the text holds "<<<<<<<", "=======" or ">>>>>>>" anywhere.
bool has_conflict_markers(std::string_view content);

// True when the text mentions "RTSP", "YOLO" and "multiprocessing".
bool looks_like_video_pipeline(std::string_view content);

// Fills overview, conflict marker fields, pipeline insights and the large-file warning
// of a file whose `content` has been read. Must run before any line finding is added.
void add_file_findings(FileInsight& insight, std::string_view file_name, std::string_view extension,
                       size_t line_count);
