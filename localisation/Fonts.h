#pragma once
// The interface's fonts: the asset names the language manager gives its text slots and the
// font files behind them, each covering every text of the languages it is given (the tests
// check each text against its font's character map).

namespace kv::texts {

struct FontAsset {
    const char* name;
    const char* file;
};

// Arabic presentation forms, Latin and digits (fonts-dejavu-core).
inline constexpr FontAsset kArabicFont{"Arabic UI", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};
// Latin with Turkish, Cyrillic, Chinese and Japanese (fonts-wqy-microhei).
inline constexpr FontAsset kWorldFont{"World UI", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"};
// The authored font of the menus' texts, the one English keeps (fonts-dejavu-core).
inline constexpr FontAsset kLatinFont{"Latin UI", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

// Registers the three as font assets.
void registerInterfaceFonts();

} // namespace kv::texts
