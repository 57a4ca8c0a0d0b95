#pragma once
// On a mounted gun's mass line: a trigger volume that reports which load zone of the vehicle
// bed ("massleft", "massRight", "massCenter") the gun points into, so firing tilts the wheels.

#include "engine/core/Component.h"

namespace kv {

class getColliderMassWeapon : public Component {
public:
    bool massLeft = false;
    bool massRight = false;
    bool massCenter = false;

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    void setZone(Collider& other, bool inside);
};

} // namespace kv
