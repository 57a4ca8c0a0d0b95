#pragma once
// Fog and ambient settings of the current scene. They belong to the scene: a newly loaded
// scene starts with fog off, density 0.01 and a grey fog colour unless its content sets them.

#include "engine/render/Color.h"

namespace kv {

class RenderSettings {
public:
    static bool fog();
    static void setFog(bool on);
    static float fogDensity();
    // Negative or non-finite densities are ignored.
    static void setFogDensity(float density);
    static Color fogColor();
    static void setFogColor(const Color& c);
    static Color ambientLight();
    static void setAmbientLight(const Color& c);
};

} // namespace kv
