#pragma once
// Moves a weapon object, three levels below this object, under the aiming camera.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class Transform;

class find_child : public Component {
    KV_OPERATIONS(find_child)
public:
    Ref<Transform> meeple;
    Ref<GameObject> grandChild;
    Ref<Transform> ChildCamera;
    Ref<Transform> Equip; // not used

    // `meeple` = child 0/0 of this object, `grandChild` = its first child; then Shoot.
    void ShootSpot();
    // Makes `grandChild` a child of `ChildCamera`.
    void Shoot();
};

} // namespace kv
