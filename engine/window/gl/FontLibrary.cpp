/*
 * Turns UTF-8 text into positioned glyph quads backed by one shared coverage atlas. Text is
 * decoded to code points, and each is looked up along a chain of faces (the named font first, then
 * the defaults), rasterised on first use and cached by face, glyph index and pixel size. Bitmaps
 * are packed into shelves, and a full atlas is emptied and refilled on demand. Changed pixels
 * raise a dirty flag for whoever uploads the atlas, and missing or fallback characters are counted
 * until collected.
 */
#include "engine/window/gl/FontLibrary.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/ui/Fonts.h"

namespace kv::gl {

// Owned by faces_, while the name map, the default list and the glyph cache hold plain pointers to
// it, so an entry stays until the library is destroyed. The size is remembered because FreeType
// keeps a current pixel size per face.
struct FontLibrary::Face {
    FT_Face face = nullptr;
    int size = 0; // pixel size last set
    std::string path;
};

namespace {

// Proportions of the default face, applied to every size so lines of mixed scripts align.
constexpr float kAscent = 0.93f;
constexpr float kLineHeight = 1.17f;

// Strict decoding: a bad byte yields one U+FFFD and the scan moves on by a single byte, so the
// text after it is still read. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 is U+00E9.
std::vector<char32_t> decode(std::string_view s) {
    std::vector<char32_t> out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        // extra is -1 for a stray continuation or invalid lead byte, and must be tested before the
        // cast. The second half catches a sequence cut off by the end of the text.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : (b & 0x07);
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3F);
        }
        // Smallest code point allowed for each number of continuation bytes. A lower value is an
        // overlong form, such as C0 80 for zero, and is refused like surrogates and values past
        // U+10FFFF.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

bool breaksAnywhere(char32_t cp) {
    // Chinese and Japanese lines may break between any two characters.
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

} // namespace

std::vector<std::string> defaultFontFiles() {
    static const char* candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
        "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    };
    std::vector<std::string> out;
    std::error_code ec;
    for (const char* c : candidates)
        if (std::filesystem::is_regular_file(c, ec)) out.emplace_back(c);
    return out;
}

FontLibrary::FontLibrary() : atlas_(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0) {
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0) {
        Log::error("fonts: FreeType could not start; texts are not drawn");
        return;
    }
    library_ = lib;
    // A white texel at (0, 0) lets solid quads share the atlas with glyphs.
    atlas_[0] = 255;
    for (const std::string& path : defaultFontFiles()) {
        auto f = std::make_unique<Face>();
        if (FT_New_Face(lib, path.c_str(), 0, &f->face) != 0) continue;
        f->path = path;
        defaults_.push_back(f.get());
        faces_.push_back(std::move(f));
    }
    if (defaults_.empty()) Log::error("fonts: no font file found (install fonts-dejavu-core); texts are not drawn");
}

FontLibrary::~FontLibrary() {
    for (auto& f : faces_)
        if (f->face) FT_Done_Face(f->face);
    if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

// Giving a name a second face only redirects the map; the earlier Face stays in faces_, so cache
// keys that point to it remain distinct.
bool FontLibrary::addFont(const std::string& name, const std::string& path) {
    if (!library_) return false;
    auto f = std::make_unique<Face>();
    if (FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), 0, &f->face) != 0) {
        Log::error("fonts: '" + path + "' is not a font file");
        return false;
    }
    f->path = path;
    named_[name] = f.get();
    faces_.push_back(std::move(f));
    return true;
}

void FontLibrary::takeGlyphCounts(int& missing, int& fallback) {
    missing = missingGlyphs_;
    fallback = fallbackGlyphs_;
    missingGlyphs_ = fallbackGlyphs_ = 0;
}

bool FontLibrary::takeDirty() {
    bool d = dirty_;
    dirty_ = false;
    return d;
}

std::vector<FontLibrary::Face*> FontLibrary::chainFor(const std::string& font) {
    std::vector<Face*> chain;
    if (!font.empty()) {
        auto it = named_.find(font);
        // A registered font asset opens on first use; a file that fails is not tried again.
        if (it == named_.end() && tried_.insert(font).second)
            if (std::string file = Fonts::file(font); !file.empty() && addFont(font, file)) it = named_.find(font);
        if (it != named_.end()) chain.push_back(it->second);
    }
    chain.insert(chain.end(), defaults_.begin(), defaults_.end());
    return chain;
}

// Cached positions mean nothing once the pixels are wiped, so both go together. Shelves restart at
// 1, which keeps glyphs off the white texel at (0, 0).
void FontLibrary::clearAtlas() {
    std::fill(atlas_.begin(), atlas_.end(), 0);
    atlas_[0] = 255;
    glyphs_.clear();
    shelfX_ = shelfY_ = 1;
    shelfH_ = 0;
    dirty_ = true;
}

// Shelf packing with one free texel between neighbours. A 10 x 12 glyph placed first lands at (1,
// 1) and moves shelfX_ to 12; when that row is full the next starts at y = 1 + 12 + 1 = 14. False
// means no room, either for this size at all or until the atlas is cleared.
bool FontLibrary::place(int w, int h, int& x, int& y) {
    if (w + 2 > kAtlasSize || h + 2 > kAtlasSize) return false;
    if (shelfX_ + w + 1 > kAtlasSize) {
        shelfX_ = 1;
        shelfY_ += shelfH_ + 1;
        shelfH_ = 0;
    }
    if (shelfY_ + h + 1 > kAtlasSize) return false;
    x = shelfX_;
    y = shelfY_;
    shelfX_ += w + 1;
    shelfH_ = std::max(shelfH_, h);
    return true;
}

// The first face with a nonzero index wins, since index 0 is FreeType's missing glyph.
// lastMissing_ and lastFallback_ describe this lookup only, so layout() reads them right after the
// call. Null comes back for an empty chain, a failed rasterisation or a bitmap too big for the
// atlas.
const FontLibrary::Glyph* FontLibrary::glyph(const std::vector<Face*>& chain, char32_t cp, int size) {
    Face* face = nullptr;
    unsigned index = 0;
    for (Face* f : chain) {
        index = FT_Get_Char_Index(f->face, cp);
        if (index != 0) {
            face = f;
            break;
        }
    }
    lastMissing_ = !face;
    lastFallback_ = face && face != chain.front();
    if (!face) {
        if (chain.empty()) return nullptr;
        face = chain.front(); // its missing-glyph box
        index = 0;
    }
    auto key = std::make_tuple(static_cast<const Face*>(face), index, size);
    if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
    if (face->size != size) {
        FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(size));
        face->size = size;
    }
    if (FT_Load_Glyph(face->face, index, FT_LOAD_DEFAULT) != 0 || FT_Render_Glyph(face->face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return nullptr;
    FT_GlyphSlot slot = face->face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    Glyph g;
    g.w = static_cast<int>(bm.width);
    g.h = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    // FreeType advances are in 1/64 pixel: 640 means 10.
    g.advance = static_cast<float>(slot->advance.x) / 64.0f;
    // A glyph without a bitmap, such as a space, is cached for its advance alone and takes no
    // atlas room.
    if (g.w > 0 && g.h > 0) {
        if (!place(g.w, g.h, g.x, g.y)) {
            // Full: start again; glyphs of the texts still on screen come back as they are drawn.
            clearAtlas();
            if (!place(g.w, g.h, g.x, g.y)) return nullptr;
        }
        for (int row = 0; row < g.h; ++row) {
            const unsigned char* src = bm.buffer + static_cast<std::ptrdiff_t>(row) * bm.pitch;
            std::copy(src, src + g.w, atlas_.begin() + static_cast<std::ptrdiff_t>((g.y + row) * kAtlasSize + g.x));
        }
        dirty_ = true;
    }
    return &glyphs_.emplace(key, g).first->second;
}

float FontLibrary::lineWidth(std::string_view utf8, const std::string& font, int pixelSize) {
    const int size = std::clamp(pixelSize, 4, 256);
    auto chain = chainFor(font);
    float w = 0;
    for (char32_t cp : decode(utf8))
        if (const Glyph* g = glyph(chain, cp, size)) w += g->advance;
    return w;
}

void FontLibrary::layout(std::string_view utf8, const std::string& font, int pixelSize, TextAnchor anchor,
                         const Rect& rect, bool wrap, std::vector<GlyphQuad>& out) {
    if (defaults_.empty() && named_.empty()) return;
    const int size = std::clamp(pixelSize, 4, 256);
    auto chain = chainFor(font);
    // The text's own font leads the chain when it has one.
    const bool named = chain.size() > defaults_.size();
    std::vector<char32_t> cps = decode(utf8);

    struct Item {
        const Glyph* g;
        char32_t cp;
    };
    std::vector<std::vector<Item>> lines(1);
    std::vector<float> widths(1, 0);
    std::size_t lastBreak = 0; // in the current line: items before it stay when wrapping
    bool hasBreak = false;
    for (char32_t cp : cps) {
        if (cp == '\n') {
            lines.emplace_back();
            widths.push_back(0);
            hasBreak = false;
            continue;
        }
        if (cp == '\r') continue;
        const Glyph* g = glyph(chain, cp, size);
        if (cp != ' ') {
            if (lastMissing_) ++missingGlyphs_;
            else if (named && lastFallback_) ++fallbackGlyphs_;
        }
        if (!g) continue;
        auto& line = lines.back();
        // Half a pixel of slack absorbs rounding in the summed advances. An empty line accepts any
        // character, so a glyph wider than the rectangle still makes progress.
        if (wrap && !line.empty() && widths.back() + g->advance > rect.width + 0.5f && cp != ' ') {
            std::vector<Item> moved;
            // With 10-pixel characters and a width of 40, the second b of "aa bb" would reach 50.
            // lastBreak is 3, so the first b moves down, and the old line keeps "aa" at width 20
            // once its trailing space is dropped.
            const std::size_t at = breaksAnywhere(cp) || !hasBreak ? line.size() : lastBreak;
            if (at > 0 && at < line.size()) {
                moved.assign(line.begin() + static_cast<std::ptrdiff_t>(at), line.end());
                line.resize(at);
            }
            while (!line.empty() && line.back().cp == ' ') line.pop_back();
            float w = 0;
            for (auto& it : line) w += it.g->advance;
            widths.back() = w;
            lines.emplace_back(std::move(moved));
            float mw = 0;
            for (auto& it : lines.back()) mw += it.g->advance;
            widths.push_back(mw);
            hasBreak = false;
        }
        auto& cur = lines.back();
        if (cp == ' ' && cur.empty() && lines.size() > 1 && wrap) continue; // no space opening a wrapped line
        cur.push_back({g, cp});
        widths.back() += g->advance;
        if (cp == ' ') lastBreak = cur.size();          // after the space
        else if (breaksAnywhere(cp)) lastBreak = cur.size() - 1; // before this character
        // A break at position 0 would leave an empty line behind, so it does not count.
        if (cp == ' ' || breaksAnywhere(cp)) hasBreak = lastBreak > 0;
    }

    const float lineH = std::round(static_cast<float>(size) * kLineHeight);
    const float ascent = std::round(static_cast<float>(size) * kAscent);
    const float blockH = lineH * static_cast<float>(lines.size());
    int col = static_cast<int>(anchor) % 3, row = static_cast<int>(anchor) / 3; // row 0 upper
    // Y points up. For a rectangle at y = 0 of height 100 and a 40-pixel block, top is 100, 70 or
    // 40 for upper, middle and lower.
    float top = row == 0 ? rect.yMax() : row == 1 ? rect.y + (rect.height + blockH) / 2 : rect.y + blockH;
    const float inv = 1.0f / static_cast<float>(kAtlasSize);
    for (std::size_t li = 0; li < lines.size(); ++li) {
        float w = widths[li];
        float x = col == 0 ? rect.x : col == 1 ? rect.x + (rect.width - w) / 2 : rect.xMax() - w;
        x = std::round(x);
        float baseline = std::round(top - ascent - lineH * static_cast<float>(li));
        for (const Item& it : lines[li]) {
            const Glyph& g = *it.g;
            if (g.w > 0 && g.h > 0) {
                GlyphQuad q;
                // The bearing runs from the baseline up to the bitmap's first row, so top - h is
                // its lower edge: 10 - 13 puts a descender 3 pixels below the baseline.
                q.screen = Rect(x + static_cast<float>(g.left), baseline + static_cast<float>(g.top - g.h), static_cast<float>(g.w),
                                static_cast<float>(g.h));
                q.uv = Rect(static_cast<float>(g.x) * inv, static_cast<float>(g.y) * inv, static_cast<float>(g.w) * inv,
                            static_cast<float>(g.h) * inv);
                out.push_back(q);
            }
            x += g.advance;
        }
    }
}

} // namespace kv::gl
