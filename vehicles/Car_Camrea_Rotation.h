#pragma once
// A vehicle camera turned by the device's look axes. Axis mode 1 turns it about its own vertical
// axis by "Mouse L" times sensHorizontal degrees a frame; mode 2 tilts it by "Mouse U" times
// sensVertical, within minimumVert..maximumVert (local angles (tilt, current y, 0)); other
// modes do nothing. Car_Inside_Cam_X is the cab camera's look: the same on the on-screen look
// pad ("Mouse x", "Mouse y") with both sensitivities from the stored "slider22" (a value the
// player never set keeps the camera's own; a stored 0 holds the camera still).

#include "engine/core/Component.h"

namespace kv {

class Car_Camrea_Rotation : public Component {
public:
    int axes = 1;
    float minimumVert = -45;
    float maximumVert = 45;
    float sensHorizontal = 10;
    float sensVertical = 10;
    float _rotationX = 0;

    void update() override;

protected:
    // The turn and tilt inputs of this frame.
    virtual float turnInput() const;
    virtual float tiltInput() const;
    virtual void readSensitivity() {}
};

class Car_Inside_Cam_X : public Car_Camrea_Rotation {
protected:
    float turnInput() const override;
    float tiltInput() const override;
    void readSensitivity() override;
};

} // namespace kv
