#pragma once
// The dashboard page: frame, metric cards, tab bar, Overview tab and help dialog; the other
// tabs come from page_tabs.h.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "model/model.h"

// The whole page for one request, embedding the current source version of `root`.
std::string render_dashboard(const std::filesystem::path& root, const ProjectModel& model, int32_t watch_ms);

// The same page with the given source version.
std::string render_dashboard_page(const std::filesystem::path& root, const ProjectModel& model, int32_t watch_ms,
                                  std::string_view version);

// <section id="overview" class="tab active">...</section>
void render_overview_tab(std::string& page, const ProjectModel& model);
