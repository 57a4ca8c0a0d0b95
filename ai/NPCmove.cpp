/*
 * Looks up the agent on its own object at start and gives it the destination's position, read
 * once, so later moves of the destination are not followed.
 */
#include "ai/NPCmove.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavMeshAgent.h"

namespace kv {

void NPCmove::start() {
    _pathAgent = getComponent<NavMeshAgent>();
    NavMeshAgent* agent = _pathAgent.get();
    if (!agent) {
        Log::error("The nav agent component is not attached to " + gameObject().name());
        return;
    }
    if (Transform* d = _destination.get()) agent->setDestination(d->position());
}

} // namespace kv
