#pragma once
// Drives a soldier body (ThirdPersonCharacter) from a navigation agent instead of the player's
// input: it walks to `target` and stands still once within the agent's stopping distance.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class NavMeshAgent;
class ThirdPersonCharacter;
class Transform;

class AICharacterControl : public Component {
public:
    // Set at start: the first agent on this object or below it, and the body beside it.
    NavMeshAgent* agent() const { return agent_.get(); }
    ThirdPersonCharacter* character() const { return character_.get(); }
    Ref<Transform> target;

    void start() override;
    void update() override;

    void SetTarget(Transform* target);

private:
    Ref<NavMeshAgent> agent_;
    Ref<ThirdPersonCharacter> character_;
};

} // namespace kv
