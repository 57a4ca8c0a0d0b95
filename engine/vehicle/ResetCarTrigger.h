#pragma once
// A trigger volume on one side of a vehicle (front, back, left, right) that tells whether that
// side touches something. CarController::ResetCarButton reads four of them to decide which way
// to lift an overturned car. The volume counts what is inside it, so the flag stays set until
// the last collider has left, however many touched it at once.

#include "engine/core/Component.h"

namespace kv {

class ResetCarTrigger : public Component {
public:
    bool B_F_Reset_Car = false;

    int overlaps() const { return overlaps_; }

    void onTriggerEnter(Collider&) override {
        ++overlaps_;
        B_F_Reset_Car = true;
    }
    void onTriggerExit(Collider&) override {
        if (overlaps_ > 0) --overlaps_;
        B_F_Reset_Car = overlaps_ > 0;
    }

private:
    int overlaps_ = 0;
};

} // namespace kv
