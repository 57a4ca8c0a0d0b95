#pragma once
// The screen of the current world, in pixels (1920 x 1080 unless a test or the program sets
// another size).

namespace kv {

class Screen {
public:
    static int width();
    static int height();
    // Sizes below 1 pixel are raised to 1.
    static void setSize(int width, int height);
};

} // namespace kv
