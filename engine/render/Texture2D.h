#pragma once
// A texture by name and pixel size; there are no pixels in a headless run.

#include <string>

namespace kv {

struct Texture2D {
    std::string name;
    int width = 0;
    int height = 0;
};

} // namespace kv
