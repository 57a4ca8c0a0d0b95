#pragma once
// The player's marker on the small map. It sits on the tracked object (the soldier) and maps
// the object's place between the world map's origin "Map" and its far corner "Map/End" onto the
// 2D map, from its origin to `map2dEnd`: world x and z become the map's x and y.
//
// "Map" is the object's own child when it has one; otherwise the scene's object of that name
// (a map under the soldier would move with it, and the marker would never move). The marker
// and the 2D corner, when unset, are the battle screen's objects named kMarker and kMapEnd. A
// copy of another player's soldier moves nothing.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {

class RectTransform;
class Transform;

class MiniMap : public Component {
public:
    static constexpr const char* kMarker = "Player In Map";
    static constexpr const char* kMapEnd = "Map 2D End";

    Ref<RectTransform> playerInMap;
    Ref<RectTransform> map2dEnd;
    Ref<Transform> map3dParent;
    Ref<Transform> map3dEnd;
    Vec3 normalized;
    Vec3 mapped;

    void awake() override;
    void update() override;
};

} // namespace kv
