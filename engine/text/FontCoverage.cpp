/*
 * Looks up each decoded code point of the text in the font's character map through FreeType, and
 * gathers those it lacks.
 */
#include "engine/text/FontCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>

#include "engine/text/Utf8.h"

namespace kv::text {

FontCoverage fontCoverage(const std::string& fontPath, std::string_view utf8) {
    FontCoverage result;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return result;
    FT_Face face = nullptr;
    // Face 0 of a collection file is the one a font asset naming the file gets.
    if (FT_New_Face(library, fontPath.c_str(), 0, &face) == 0) {
        result.opened = true;
        for (char32_t c : decodeUtf8(utf8)) {
            if (c == U' ' || c == U'\n' || c == U'\t') continue;
            // Glyph index 0 is FreeType's answer for a character the map does not hold.
            if (FT_Get_Char_Index(face, c) != 0) continue;
            if (std::find(result.missing.begin(), result.missing.end(), c) == result.missing.end())
                result.missing.push_back(c);
        }
        // The face belongs to the library, so it is released first.
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return result;
}

} // namespace kv::text
