#pragma once
// The soldier's follow camera rig. It follows its target (position and rotation, smoothed), and
// while the player drags the look area ("Mouse XLook", "Mouse YLook") it orbits the target at
// `orbitDistance`, switching the ordinary turning behaviour off meanwhile (and on again after,
// unless something else had switched it off: the downed state, a gun seat). The orbit angles
// are taken relative to the target's heading, and each drag starts from where the rig is.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Transform;

class PlayerViewController : public Component {
public:
    bool lookAround = false;
    float orbitDistance = 20;
    float orbitDamp = 5;
    static constexpr float angleMinY = 7;
    static constexpr float angleMaxY = 50;
    // Orbit yaw and pitch, degrees.
    float currentX = 7;
    float currentY = 50;
    // Degrees per physics step per unit of drag.
    float currentspeedx = 7;
    float currentspeedy = 50;
    // The ordinary turning behaviour, switched off during free look.
    Ref<Component> RotationZpuScript;
    // Set when the match starts (ThirdPersonUserControl.CanPlay).
    bool PlayerViewCanPlay = false;
    float minimumVert = -45;
    float maximumVert = 45;
    Ref<Transform> target;
    float speed = 1;

    void start() override;
    void update() override;
    void fixedUpdate() override;

private:
    void seedAngles();
    void orbit();
    void follow();

    // This rig switched the turning off for a drag, and owes switching it on again.
    bool switchedOff_ = false;
};

} // namespace kv
