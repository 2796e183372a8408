/*
 * Escapes text and builds element ids for the dashboard. html_escape reserves the input size and
 * delegates to append_escaped, so both give identical bytes.
 */
#include "track/html.h"

void append_escaped(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
}

std::string html_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    append_escaped(out, text);
    return out;
}

std::string component_id(std::string_view file_path, const Component& component) {
    std::string id = "component-";
    id += file_path;
    id += '-';
    id += component.name;
    id += '-';
    id += std::to_string(component.start_line);
    // Starting at 10, the length of "component-", leaves the prefix intact. Each later
    // non-alphanumeric byte, UTF-8 bytes included, becomes a dash.
    for (size_t i = 10; i < id.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(id[i]);
        bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) id[i] = '-';
    }
    return id;
}
