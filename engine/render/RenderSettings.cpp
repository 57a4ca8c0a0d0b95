/*
 * Reads and writes fog and ambient values held in a subsystem of the current scene. The subsystem
 * is looked up anew on each access, so the same calls reach the new scene's values after a scene
 * change. The lookup dereferences the current world, so one must exist.
 */
#include "engine/render/RenderSettings.h"

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace kv {
namespace {

// Its initial values are what a scene shows until something sets them.
struct SceneRenderSettings : Subsystem {
    explicit SceneRenderSettings(Scene&) {}
    bool fog = false;
    float fogDensity = 0.01f;
    Color fogColor{0.5f, 0.5f, 0.5f, 1};
    Color ambient{0.2f, 0.2f, 0.2f, 1};
};

SceneRenderSettings& state() { return World::current()->scene().system<SceneRenderSettings>(); }

} // namespace

bool RenderSettings::fog() { return state().fog; }
void RenderSettings::setFog(bool on) { state().fog = on; }
float RenderSettings::fogDensity() { return state().fogDensity; }
void RenderSettings::setFogDensity(float density) {
    // Infinity would pass the >= 0 test, hence the finite check. A rejected value leaves the
    // previous density in place.
    if (std::isfinite(density) && density >= 0) state().fogDensity = density;
}
Color RenderSettings::fogColor() { return state().fogColor; }
void RenderSettings::setFogColor(const Color& c) { state().fogColor = c; }
Color RenderSettings::ambientLight() { return state().ambient; }
void RenderSettings::setAmbientLight(const Color& c) { state().ambient = c; }

} // namespace kv
