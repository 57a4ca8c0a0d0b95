/*
 * Picks the first enabled terrain that the scene search returns, and reads a terrain's position
 * from its transform.
 */
#include "engine/render/Terrain.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace kv {

Terrain* Terrain::activeTerrain() {
    for (Terrain* t : World::current()->scene().findObjectsOfType<Terrain>())
        if (t->enabled()) return t;
    return nullptr;
}

Vec3 Terrain::getPosition() const { return transform().position(); }

} // namespace kv
