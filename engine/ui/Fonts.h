#pragma once
// Font assets: a Text's font names one of these, and the name stands for a font file. The
// game registers its fonts once; the renderer opens a file the first time a text uses its
// name. An unknown or empty name draws with the default faces.

#include <string>
#include <string_view>

namespace kv {

class Fonts {
public:
    // Makes `name` stand for `file` (a later call for the same name replaces it).
    static void add(std::string_view name, std::string_view file);
    // The file of `name`; empty when no font has that name.
    static std::string file(std::string_view name);
};

} // namespace kv
