/*
 * Registers the interface's three fonts, making each file available under its name.
 */
#include "localisation/Fonts.h"

#include "engine/ui/Fonts.h"

namespace kv::texts {

void registerInterfaceFonts() {
    for (const FontAsset& f : {kArabicFont, kWorldFont, kLatinFont}) Fonts::add(f.name, f.file);
}

} // namespace kv::texts
