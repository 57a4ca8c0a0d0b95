/*
 * Turns one button press into one camera step, with switchcam as the latch between press and
 * release. start() finds the seat, and update() checks ownership and the seat before it reads the
 * button. onDisable() resets the cycle and the latch together.
 */
#include "vehicles/camcarswitch.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "vehicles/CameraCycle.h"
#include "vehicles/player_car.h"

namespace kv {

void camcarswitch::describe(Operations<camcarswitch>& ops) {
    ops.message("NextCamera", &camcarswitch::NextCamera);
    ops.message("nextvame", &camcarswitch::nextvame);
}

void camcarswitch::start() {
    names::readOffline(Offline);
    if (!Offline) pv = getComponent<NetworkView>();
    seat_ = gameObject().getComponentInChildren<player_car>(true);
}

void camcarswitch::update() {
    // Outside a room, or with no view found, the ownership test is skipped and the button works as
    // it does offline.
    if (!Offline && pv && RoomClient::of(world()).inRoom() && !pv->isMine()) return;
    const player_car* seat = seat_.get();
    if (!seat || !seat->InTheCar) return;
    if (OnScreenInput::getButtonDown(names::input::SwitchCam) && !switchcam) {
        NextCamera();
        switchcam = true;
    } else if (OnScreenInput::getButtonUp(names::input::SwitchCam) && switchcam) {
        switchcam = false;
    }
}

void camcarswitch::onDisable() {
    for (const Ref<GameObject>& o : objects)
        if (GameObject* g = o.get()) g->setActive(false);
    m_CurrentActiveObject = 0;
    // The release may come while update() is not running; a latch left set would swallow the first
    // press afterwards.
    switchcam = false;
}

void camcarswitch::NextCamera() { vehicle_cameras::next(objects, m_CurrentActiveObject, *this); }

void camcarswitch::nextvame() { switchcam = false; }

} // namespace kv
