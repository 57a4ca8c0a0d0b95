#pragma once
// A trigger volume beside a switchable vehicle: while the character (an object named
// "Character") stays inside, key E after the switcher's next allowed time switches vehicles
// at once, at the place saved by the last switch.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class CarSwitcher;

class AbandonCar : public Component {
public:
    Ref<CarSwitcher> switcher;

    void onTriggerStay(Collider& other) override;
};

} // namespace kv
