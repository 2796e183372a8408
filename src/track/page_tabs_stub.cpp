// Placeholder tabs until the Code Flow, Git Flow, Conflicts and Code Explorer tabs are built.
// Delete a function here when its real renderer lands.
#include "track/page_tabs.h"

void render_codeflow_tab(std::string& page, const ProjectModel&) {
    page += "<section id=\"codeflow\" class=\"tab\"></section>";
}
void render_gitflow_tab(std::string& page, const ProjectModel&) {
    page += "<section id=\"gitflow\" class=\"tab\"></section>";
}
void render_conflicts_tab(std::string& page, const ProjectModel&) {
    page += "<section id=\"conflicts\" class=\"tab\"></section>";
}
void render_explorer_tab(std::string& page, const std::filesystem::path&, const ProjectModel&) {
    page += "<section id=\"components\" class=\"tab\"><div><div>";
}
