/*
 * Places the 2D marker by proportion: the soldier's position becomes a fraction of the world map's
 * extent, and that fraction is applied to the 2D corner. The references are looked up once on
 * waking, and a frame in which one of them is empty moves nothing.
 */
#include "hud/MiniMap.h"

#include <cmath>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "hud/LocalSoldier.h"

namespace kv {

namespace {

// One axis of the normalised place; a map of no extent on that axis gives 0.
float ratio(float p, float e) { return e != 0 ? p / e : 0.0f; }

RectTransform* rectNamed(Scene& s, const char* name) {
    GameObject* o = s.find(name);
    return o ? o->getComponent<RectTransform>() : nullptr;
}

} // namespace

void MiniMap::awake() {
    Transform* map = transform().find(names::object::Map);
    if (!map)
        if (GameObject* o = scene().find(names::object::Map)) map = &o->transform();
    map3dParent = map;
    map3dEnd = map ? map->find("End") : nullptr;
    if (!playerInMap) playerInMap = rectNamed(scene(), kMarker);
    if (!map2dEnd) map2dEnd = rectNamed(scene(), kMapEnd);
}

void MiniMap::update() {
    Transform* origin = map3dParent.get();
    Transform* end = map3dEnd.get();
    RectTransform* marker = playerInMap.get();
    RectTransform* corner = map2dEnd.get();
    if (!origin || !end || !marker || !corner || !playedHere(gameObject())) return;
    // Working in the map's local space cancels the map object's own position, rotation and scale.
    const Vec3 p = origin->inverseTransformPoint(transform().position());
    // The far corner in the map's own space, like the tracked place.
    const Vec3 e = end->localPosition();
    const Vec3 n{ratio(p.x, e.x), ratio(p.y, e.y), ratio(p.z, e.z)};
    normalized = {n.x, n.z, n.z};
    const Vec3 corner2d = corner->transform().localPosition();
    // With a far corner at (1000, 0, 800), a soldier at (250, 5, 400) gives 0.25 and 0.5; a 2D
    // corner at (200, 160) then puts the marker at (50, 80). Nothing is clamped, so a soldier
    // beyond the corner is drawn beyond it too.
    mapped = {n.x * corner2d.x, n.z * corner2d.y, 0};
    if (!std::isfinite(mapped.x) || !std::isfinite(mapped.y)) return;
    marker->transform().setLocalPosition(mapped);
}

} // namespace kv
