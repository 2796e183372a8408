#pragma once
// The four tabs after Overview; each appends its <section> to the page being built.
#include <filesystem>
#include <string>

#include "model/model.h"

// <section id="codeflow" ...>...</section>
void render_codeflow_tab(std::string& page, const ProjectModel& model);

// <section id="gitflow" ...>...</section>
void render_gitflow_tab(std::string& page, const ProjectModel& model);

// <section id="conflicts" ...>...</section>
void render_conflicts_tab(std::string& page, const ProjectModel& model);

// The opening of <section id="components" ...> and everything inside it; the page frame
// then appends "</div></div></section></div></main>".
void render_explorer_tab(std::string& page, const std::filesystem::path& root, const ProjectModel& model);
