#pragma once
// The head lights: off when the vehicle starts; each press of "frontLighton" turns them on or
// off. The driver's seat switches this on while a driver sits. Online the driver's press turns
// them on every screen ("lightsOn" with the new state, from the vehicle's owner only), and a
// player who joins later sees them as they are: told by the vehicle's owner when nobody drives,
// else by the driver's seat right after it names the driver.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/net/client/RoomCallbacks.h"

namespace kv {

class GameObject;
class NetworkView;

class FrontLights : public Component, public RoomCallbacks {
    KV_OPERATIONS(FrontLights)
public:
    Ref<GameObject> frontLights;
    bool frontlight = false;
    // The vehicle's view (found on the object when unset).
    Ref<NetworkView> pv;
    bool Offline = true;

    void awake() override;
    void start() override;
    void update() override;
    // Turns the lights on or off.
    void On();
    // Network message from the vehicle's owner: the lights' new state.
    void lightsOn(bool on);

    void onPlayerEnteredRoom(const NetPlayer& player) override;
    // On the vehicle owner's client: lights that are on are told to the other clients.
    void tellJoiner();

private:
    bool online() const;
    void show(bool on);
};

} // namespace kv
