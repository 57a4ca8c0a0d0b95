#pragma once
// Glyphs for interface texts, rasterised by FreeType into one atlas of coverage values, and the
// layout of a text in its rectangle (lines, word wrap, alignment). A font asset name maps to a
// file; every font falls back to the default faces (Latin, Cyrillic, Greek, Arabic presentation
// forms, then Chinese and Japanese), so a text in any of the game's languages finds its glyphs.
// No GL here: the renderer uploads the atlas when it changed.

#include <cstdint>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/ui/Text.h"

namespace kv::gl {

// One glyph to draw: its rectangle in screen pixels (lower-left origin) and in the atlas
// (normalised, v down the atlas rows).
struct GlyphQuad {
    Rect screen;
    Rect uv;
};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Makes `name` (a Text's font) draw with the face in `path`; false, and nothing changes,
    // when the file is not a font FreeType can open.
    bool addFont(const std::string& name, const std::string& path);
    // Whether any default face was found (texts draw nothing without one).
    bool hasFaces() const { return !defaults_.empty(); }

    // Appends the glyphs of `utf8` laid out in `rect`: lines break at "\n" and, with `wrap`,
    // between words (anywhere in a word longer than the line); lines are aligned in the rectangle
    // as `anchor` says. Bytes that are not UTF-8 draw as U+FFFD.
    void layout(std::string_view utf8, const std::string& font, int pixelSize, TextAnchor anchor, const Rect& rect,
                bool wrap, std::vector<GlyphQuad>& out);
    // The width in pixels of one line of text.
    float lineWidth(std::string_view utf8, const std::string& font, int pixelSize);

    static constexpr int kAtlasSize = 2048;
    // Coverage values, kAtlasSize x kAtlasSize, row 0 first.
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }
    // True once after the atlas changed.
    bool takeDirty();
    // Characters laid out since the last call that no face has (drawn as the missing-glyph
    // box), and those a text's own font lacks and a default face drew; then starts again.
    void takeGlyphCounts(int& missing, int& fallback);

private:
    struct Face;
    struct Glyph {
        int x = 0, y = 0, w = 0, h = 0; // in the atlas
        int left = 0, top = 0;          // bearing from the pen position, pixels
        float advance = 0;
    };
    const Glyph* glyph(const std::vector<Face*>& chain, char32_t cp, int size);
    std::vector<Face*> chainFor(const std::string& font);
    bool place(int w, int h, int& x, int& y);
    void clearAtlas();

    void* library_ = nullptr; // FT_Library
    std::vector<std::unique_ptr<Face>> faces_;
    std::vector<Face*> defaults_;
    std::map<std::string, Face*, std::less<>> named_;
    std::set<std::string, std::less<>> tried_;
    std::map<std::tuple<const Face*, unsigned, int>, Glyph> glyphs_;
    std::vector<std::uint8_t> atlas_;
    int shelfX_ = 1, shelfY_ = 1, shelfH_ = 0;
    bool dirty_ = true;
    bool lastMissing_ = false, lastFallback_ = false;
    int missingGlyphs_ = 0, fallbackGlyphs_ = 0;
};

// The font files the game draws with by default, in fallback order (those found on this machine).
std::vector<std::string> defaultFontFiles();

} // namespace kv::gl
