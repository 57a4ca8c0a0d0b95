/*
 * Toggles the front lights from an on-screen button, directly when offline and by a network call
 * when in a room. On picks the route, lightsOn checks who sent the call, and show sets the flag
 * and the light object together.
 */
#include "vehicles/FrontLights.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"

namespace kv {

void FrontLights::describe(Operations<FrontLights>& ops) {
    ops.message("On", &FrontLights::On);
    ops.network(names::net::lightsOn, &FrontLights::lightsOn);
}

void FrontLights::awake() {
    names::readOffline(Offline);
    if (!pv) pv = getComponent<NetworkView>();
}

void FrontLights::start() {
    frontlight = false;
    if (GameObject* l = frontLights.get()) l->setActive(false);
}

bool FrontLights::online() const { return !Offline && pv && RoomClient::of(world()).inRoom(); }

void FrontLights::update() {
    if (OnScreenInput::getButtonDown(names::input::frontLighton)) On();
}

void FrontLights::On() {
    if (!online()) return show(!frontlight);
    // The owner does not call show itself: the call to All comes back to it through lightsOn as
    // well. It carries the new state, not a toggle, so all copies end up the same.
    if (pv->isMine()) pv->rpc(names::net::lightsOn, RpcTarget::All, {Value(!frontlight)});
}

void FrontLights::lightsOn(bool on) {
    if (online() && !pv->senderIsOwner()) {
        Log::once(LogLevel::Warning, "lights-forged",
                  "\"lightsOn\" from a player who does not drive '" + gameObject().name() + "'; ignored");
        return;
    }
    show(on);
}

void FrontLights::show(bool on) {
    frontlight = on;
    if (GameObject* l = frontLights.get()) l->setActive(on);
}

void FrontLights::onPlayerEnteredRoom(const NetPlayer& player) {
    // While someone drives, the driver's seat tells the joiner after naming the driver.
    if (player.isLocal || !pv || pv->ownerIsBorrowed()) return;
    tellJoiner();
}

void FrontLights::tellJoiner() {
    // start leaves a new copy dark, so only lit lights need telling. Players already in the room
    // receive it too, which just repeats their state.
    if (online() && pv->isMine() && frontlight) pv->rpc(names::net::lightsOn, RpcTarget::Others, {Value(true)});
}

} // namespace kv
