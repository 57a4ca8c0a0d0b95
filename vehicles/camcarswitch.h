#pragma once
// The driver's camera button: each press of "SwitchCam" makes the next camera of `objects` the
// only active one; holding the button switches once. It acts offline, or on the client that
// owns the vehicle, and only while a driver sits in this vehicle. When the driver's seat
// switches it off (the driver got out) every camera of the cycle goes off and the cycle starts
// again at its first camera, the one the seat brings up.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class NetworkView;
class player_car;

class camcarswitch : public Component {
    KV_OPERATIONS(camcarswitch)
public:
    std::vector<Ref<GameObject>> objects;
    bool switchcam = false; // a switch happened and the button is still held
    Ref<NetworkView> pv;
    bool Offline = true;
    int m_CurrentActiveObject = 0;

    void start() override;
    void update() override;
    void onDisable() override;

    void NextCamera();
    // Button handler: lets the next press switch again.
    void nextvame();

private:
    Ref<player_car> seat_;
};

} // namespace kv
