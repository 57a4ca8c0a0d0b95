#include "engine/text/ArabicShaping.h"

#include <fribidi.h>

#include <algorithm>
#include <vector>

#include "engine/text/Utf8.h"

namespace kv::text {

namespace {

// The isolated presentation form of each base letter U+0621..U+064A (0 where none exists).
// The shaping library leaves a letter that joins neither side in its base code when the letter
// never joins at all (hamza); the stored form wants its isolated shape.
constexpr char32_t kIsolated[] = {
    0xFE80, 0xFE81, 0xFE83, 0xFE85, 0xFE87, 0xFE89, 0xFE8D, 0xFE8F, 0xFE93, 0xFE95, // 0621-062A
    0xFE99, 0xFE9D, 0xFEA1, 0xFEA5, 0xFEA9, 0xFEAB, 0xFEAD, 0xFEAF, 0xFEB1, 0xFEB5, // 062B-0634
    0xFEB9, 0xFEBD, 0xFEC1, 0xFEC5, 0xFEC9, 0xFECD, 0,      0,      0,      0,      // 0635-063E
    0,      0,      0xFED1, 0xFED5, 0xFED9, 0xFEDD, 0xFEE1, 0xFEE5, 0xFEE9, 0xFEED, // 063F-0648
    0xFEEF, 0xFEF1,                                                                 // 0649-064A
};

char32_t isolatedForm(char32_t c) {
    if (c < 0x0621 || c > 0x064A) return 0;
    return kIsolated[c - 0x0621];
}

std::string shapeLine(std::string_view logicalUtf8) {
    const std::u32string logical = decodeUtf8(logicalUtf8);
    const auto len = static_cast<FriBidiStrIndex>(logical.size());
    if (len == 0) return {};
    std::vector<FriBidiChar> str(logical.begin(), logical.end());
    std::vector<FriBidiCharType> types(str.size());
    std::vector<FriBidiBracketType> brackets(str.size());
    std::vector<FriBidiLevel> levels(str.size());
    std::vector<FriBidiArabicProp> joining(str.size());

    fribidi_get_bidi_types(str.data(), len, types.data());
    fribidi_get_bracket_types(str.data(), len, types.data(), brackets.data());
    FriBidiParType base = FRIBIDI_PAR_RTL;
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), len, &base, levels.data()))
        return std::string(logicalUtf8);
    fribidi_get_joining_types(str.data(), len, joining.data());
    fribidi_join_arabic(types.data(), len, levels.data(), joining.data());
    fribidi_shape(FRIBIDI_FLAGS_DEFAULT | FRIBIDI_FLAGS_ARABIC, levels.data(), len, joining.data(), str.data());
    if (!fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), len, 0, base, levels.data(), str.data(), nullptr))
        return std::string(logicalUtf8);

    std::u32string visual;
    visual.reserve(str.size());
    for (FriBidiChar c : str) {
        // A lam-alef ligature leaves a zero-width placeholder where its second letter was.
        if (c == 0xFEFF) continue;
        const char32_t iso = isolatedForm(c);
        visual.push_back(iso ? iso : c);
    }
    return encodeUtf8(visual);
}
} // namespace

std::string shapeArabic(std::string_view logicalUtf8) {
    // Each line is its own paragraph: a line break never moves text between lines.
    std::string out;
    for (std::size_t start = 0;;) {
        const std::size_t end = logicalUtf8.find('\n', start);
        out += shapeLine(logicalUtf8.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) return out;
        out += '\n';
        start = end + 1;
    }
}

bool hasUnshapedArabic(std::string_view utf8) {
    const std::u32string cps = decodeUtf8(utf8);
    return std::any_of(cps.begin(), cps.end(), [](char32_t c) { return c >= 0x0600 && c <= 0x06FF; });
}

} // namespace kv::text
