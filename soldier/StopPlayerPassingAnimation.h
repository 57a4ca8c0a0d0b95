#pragma once
// A trigger volume in front of the soldier: while an untagged obstacle is inside it, the
// soldier's forward walk stops (stepping back still works). Colliders named "Detector",
// colliders tagged "ResetCarColliders" and whatever the soldier carries do not count. The walk
// resumes when the last obstacle inside has left, has gone or has been picked up.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Collider;
class ThirdPersonCharacter;

class StopPlayerPassingAnimation : public Component {
public:
    Ref<ThirdPersonCharacter> _thirdPC;

    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

private:
    void refresh();
    std::vector<Ref<Collider>> inside_;
};

} // namespace kv
