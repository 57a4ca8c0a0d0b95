#pragma once
// Whether a font file can draw a text: the characters of the text that the font's character
// map lacks. Spaces and line breaks need no glyph.

#include <string>
#include <string_view>
#include <vector>

namespace kv::text {

struct FontCoverage {
    bool opened = false;            // false: the file is missing or not a font
    std::vector<char32_t> missing;  // characters without a glyph, in text order, once each
};

FontCoverage fontCoverage(const std::string& fontPath, std::string_view utf8);

} // namespace kv::text
