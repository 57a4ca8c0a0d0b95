#pragma once
// Sends the object's path-following agent to a fixed destination, once, when it starts.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class NavMeshAgent;
class Transform;

class NPCmove : public Component {
public:
    Ref<Transform> _destination;
    Ref<NavMeshAgent> _pathAgent;

    void start() override;
};

} // namespace kv
