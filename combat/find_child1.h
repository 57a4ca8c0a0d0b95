#pragma once
// Moves a weapon object, two levels below this object, onto this object's first child and
// then under the 0/0 child of the aiming camera.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class Transform;

class find_child1 : public Component {
    KV_OPERATIONS(find_child1)
public:
    Ref<Transform> meeple;
    Ref<GameObject> grandChild;
    Ref<Transform> ChildCamera1;

    // `meeple` = child 0, `grandChild` = child 0/0; the weapon takes meeple's place.
    void ShootSpotD();
    // Makes `grandChild` a child of `ChildCamera1`'s 0/0 child.
    void ShootD();
};

} // namespace kv
