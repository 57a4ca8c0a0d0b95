#pragma once
// A trigger volume on one side of a vehicle (front, back, left, right) that tells whether that
// side touches something. CarController::ResetCarButton reads four of them to decide which way
// to lift an overturned car. Any collider entering sets the flag and any leaving clears it;
// there is no count, so one collider leaving clears it while others may still be inside.

#include "engine/core/Component.h"

namespace kv {

class ResetCarTrigger : public Component {
public:
    bool B_F_Reset_Car = false;

    void onTriggerEnter(Collider&) override { B_F_Reset_Car = true; }
    void onTriggerExit(Collider&) override { B_F_Reset_Car = false; }
};

} // namespace kv
