#pragma once
// Shows the battle screen's scope button (child 1/15 of the object tagged "UiControll") while
// the gun's Weapon on this object is on, that is while the gun is manned. When the gun goes
// off it hides the button and the scope image, once, on that change: an unmanned gun never
// hides the button that another gun or the soldier's own weapon is using.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class Weapon;

class setactive_scopButton : public Component {
public:
    static constexpr const char* kScopeButtonPath = "1/15";

    Ref<kv::Weapon> Weapon;
    bool weaponOn = false;
    Ref<GameObject> scopButton;
    Ref<GameObject> scopImage;

    void start() override;
    void update() override;
};

} // namespace kv
