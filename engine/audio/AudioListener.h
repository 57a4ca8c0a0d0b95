#pragma once
// The ears of the scene (on the active camera) and the global volume of the current world.

#include "engine/core/Component.h"

namespace kv {

class AudioListener : public Component {
public:
    // 1 at start; clamped to [0, 1]; non-finite values are ignored.
    static float volume();
    static void setVolume(float v);
    static bool paused();
    static void setPaused(bool on);
};

} // namespace kv
