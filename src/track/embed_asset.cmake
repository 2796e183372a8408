# Writes a C++ source whose function FUNCTION returns the bytes of INPUT.
# cmake -DINPUT=<file> -DOUTPUT=<file.cpp> -DFUNCTION=<name> -P embed_asset.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE "${OUTPUT}.tmp"
"// Generated from ${INPUT}; edit that file instead.\n"
"#include \"track/page_assets.h\"\n\n"
"namespace {\n"
"constexpr char bytes[] = {\n    ${bytes}0};\n"
"}  // namespace\n\n"
"std::string_view ${FUNCTION}() { return {bytes, ${size}}; }\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
