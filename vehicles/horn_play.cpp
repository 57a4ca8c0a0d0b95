/*
 * Turns a held button into a horn, on one client or across a room. update() compares the button
 * with held_ and acts on a change: in a room by rpc, outside one by calling the same two handlers
 * directly. The handlers check the sender before they touch the sound, while silence() stops it
 * without a message.
 */
#include "vehicles/horn_play.h"

#include <string>

#include "battle/names.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "vehicles/player_car.h"

namespace kv {

void horn_play::describe(Operations<horn_play>& ops) {
    ops.network(names::net::hornplay, &horn_play::hornplay);
    ops.network(names::net::hornstop, &horn_play::hornstop);
}

void horn_play::start() {
    // The vehicle's driver's seat: the horn sounds only for a driver.
    if (NetworkView* v = carPv.get()) seat_ = v->gameObject().getComponentInChildren<player_car>(true);
}

void horn_play::update() {
    NetworkView* v = carPv.get();
    const player_car* seat = seat_.get();
    const bool inRoom = RoomClient::of(world()).inRoom();
    // In a room only the vehicle's owner reads the button; outside one, ownership is not asked,
    // though carPv must still be set.
    const bool acts = v && (!inRoom || v->isMine()) && seat && seat->InTheCar;
    const bool held = acts && OnScreenInput::getButton(names::input::horn);
    if (held == held_) return;
    held_ = held;
    const char* op = held ? names::net::hornplay : names::net::hornstop;
    if (inRoom) v->rpc(op, RpcTarget::All);
    else if (held) hornplay();
    else hornstop();
}

// With carPv unset there is no owner to compare with, and the message passes.
bool horn_play::fromOwner(const char* op) const {
    const NetworkView* v = carPv.get();
    if (!v || v->senderIsOwner()) return true;
    Log::once(LogLevel::Warning, std::string("horn-forged-") + op,
              std::string("\"") + op + "\" from a player who does not drive '" + gameObject().name() + "'; ignored");
    return false;
}

void horn_play::hornplay() {
    if (!fromOwner(names::net::hornplay)) return;
    // A repeat does not restart the sound: tellJoiner() also reaches clients that already hear it.
    if (AudioSource* h = hornSound.get(); h && !h->isPlaying()) h->play();
}

void horn_play::hornstop() {
    if (!fromOwner(names::net::hornstop)) return;
    if (AudioSource* h = hornSound.get()) h->stop();
}

void horn_play::silence() {
    // With held_ cleared, update() sees no change while the button is up and sends no hornstop.
    held_ = false;
    if (AudioSource* h = hornSound.get(); h && h->isPlaying()) h->stop();
}

void horn_play::tellJoiner() {
    NetworkView* v = carPv.get();
    if (held_ && v && v->isMine() && RoomClient::of(world()).inRoom()) v->rpc(names::net::hornplay, RpcTarget::Others);
}

} // namespace kv
