#pragma once
// The guided missile's camera rig. While the missile flies, its own camera is the only main
// camera; when the missile is gone the gunner's camera comes back 0.1 s before the rig is
// removed, and the battle screen's controls follow. Online only the launching client's rig
// takes the cameras and the controls; on the other clients the rig's camera stays off.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class NetworkView;
class Transform;

class kornet_timed_camer : public Component {
    KV_OPERATIONS(kornet_timed_camer)
public:
    float lifeTime = 10;
    Ref<Transform> target; // the missile it watches
    std::vector<Ref<GameObject>> Cams;
    bool Offline = true;
    bool sequenceArmed = true;
    Ref<NetworkView> pv;
    Ref<GameObject> kornetUi; // not read
    bool Fire1Up = true;

    void awake() override;
    void start() override;
    void update() override;

    Coroutine ActiveCamera();

private:
    // Offline, or online on the client that launched the missile.
    bool controlling() const;
    Coroutine removeForRoom();
    bool removalScheduled_ = false;
};

} // namespace kv
