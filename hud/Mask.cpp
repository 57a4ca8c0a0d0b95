/*
 * Moves the object's material to a fixed render queue once, at start; without a renderer or
 * material it does nothing.
 */
#include "hud/Mask.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

namespace kv {

void Mask::start() {
    if (Renderer* r = getComponent<Renderer>())
        if (auto m = r->material()) m->renderQueue = kRenderQueue;
}

} // namespace kv
