#pragma once
// Whether a heavy weapon sits on each of the mounts Zpu, Doshke and Rajema. While `findWeapon`
// is set and none has been found yet, it looks at each mount's first child every frame.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class Transform;

class haveyWeaponPickUp : public Component {
public:
    bool findWeapon = false;
    bool _zpu = false;
    bool _doshke = false;
    bool _rajema = false;
    Ref<Transform> Zpu;
    Ref<Transform> Doshke;
    Ref<Transform> Rajema;
    // The first child found on each mount.
    Ref<GameObject> zpuWeapon;
    Ref<GameObject> doshkeWeapon;
    Ref<GameObject> rajemaWeapon;

    void update() override;
};

} // namespace kv
