#pragma once
// kemb track: the dashboard server.
#include <filesystem>
#include <string>

#include "cli/command_result.h"
#include "track/http.h"
#include "track/options.h"

CommandResult handle_track(const std::filesystem::path& project_root, const Arguments& args);

// Binds, prints the banner and serves one connection at a time for ever; returns 1 when
// start-up fails (the reason is already on standard error).
int serve_dashboard(const TrackOptions& options);

// The complete response to one request; never throws: a failure answers with its status
// and message as plain text.
std::string respond_to(const TrackOptions& options, const HttpRequest& request, bool bound_to_loopback);
