#pragma once
// The soldier's traverse pose: "Mouse x" times cameraSmoothingFactor a frame moves the
// animation float "Aiming_R_L" (clamped to lookUpMin..lookUpMax), starting from the raw
// components of its object's starting rotation read as degrees.

#include "combat/TurretPart.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Animator;

class Aiming_position1 : public Component {
public:
    Ref<Animator> animator; // found at start
    float cameraSmoothingFactor = 1;
    float lookUpMax = 60;
    float lookUpMin = -60;
    CamRotation camRotation;

    void start() override;
    void update() override;
};

// Accumulates the traverse as the turret does, without turning anything, and logs "MOUSE X"
// with the axis value while it is positive.
class roat_Left_Right_Player : public Component {
public:
    float cameraSmoothingFactor = 1;
    float lookUpMax = 60;
    float lookUpMin = -60;
    CamRotation camRotation;

    void start() override;
    void update() override;
};

} // namespace kv
