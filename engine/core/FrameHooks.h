#pragma once
// Process-wide hooks at the end of every frame of any world (the settings store commits the
// frame's writes here).

#include <functional>

namespace kv {

class FrameHooks {
public:
    // Returns an id for removeEndOfFrame.
    static int addEndOfFrame(std::function<void()> fn);
    static void removeEndOfFrame(int id);
    static void runEndOfFrame();
};

} // namespace kv
