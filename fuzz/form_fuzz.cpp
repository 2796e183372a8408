// Feeds arbitrary bytes to the form decoder and the path and line-ending rules of the save action.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "track/actions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        std::string decoded = decode_form_value(text);
        if (decoded.size() > text.size()) __builtin_trap();
    } catch (const RequestError& error) {
        if (error.status != 400) __builtin_trap();
    }
    is_safe_relative_path(text);
    std::string unix_text = text_with_line_endings_of(text, "");
    if (unix_text.find("\r\n") != std::string::npos && text.find("\r\r\n") == std::string_view::npos) __builtin_trap();
    if (text_with_line_endings_of(text, "\r") != text) __builtin_trap();
    return 0;
}
