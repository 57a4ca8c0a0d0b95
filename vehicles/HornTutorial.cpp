/*
 * Sounds a horn on every client from one driver's button. update runs the button logic on the
 * owning client and either sends a message or, offline, calls the same handler directly, so both
 * ways share one path. StartHorn, COURTANUN and StopHorn each check the sender and then change the
 * audio source; stopPending and pendingStop_ together describe a stop that is scheduled but not
 * yet done, and must change together.
 */
#include "vehicles/HornTutorial.h"

#include <string>

#include "battle/names.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"

namespace kv {

void HornTutorial::describe(Operations<HornTutorial>& ops) {
    ops.network(names::net::StartHorn, &HornTutorial::StartHorn);
    ops.network(names::net::COURTANUN, &HornTutorial::COURTANUN);
    ops.network(names::net::StopHorn, &HornTutorial::StopHorn);
}

void HornTutorial::awake() { names::readOffline(Offline); }

bool HornTutorial::online() const { return !Offline && pv && RoomClient::of(world()).inRoom(); }

bool HornTutorial::fromOwner(const char* op) const {
    // Offline there is no sender to check, so direct calls pass; the order also keeps pv from
    // being used when it is empty.
    if (!online() || pv->senderIsOwner()) return true;
    Log::once(LogLevel::Warning, std::string("horn-forged-") + op,
              std::string("\"") + op + "\" from a player who does not drive '" + gameObject().name() + "'; ignored");
    return false;
}

void HornTutorial::update() {
    if (online() && !pv->isMine()) return;
    AudioSource* horn = hornSound.get();
    const bool sounding = horn && horn->isPlaying();
    // A press while the horn is silent, or while a tap's short tail is still sounding (the new
    // press takes the pending stop back).
    if (OnScreenInput::getButtonDown(names::input::horn) && (!sounding || stopPending)) {
        if (online()) pv->rpc(names::net::StartHorn, RpcTarget::All);
        else StartHorn();
    } else if (OnScreenInput::getButtonUp(names::input::horn) && sounding && !stopPending) {
        if (online()) pv->rpc(names::net::COURTANUN, RpcTarget::All);
        else COURTANUN();
    }
}

void HornTutorial::StartHorn() {
    if (!fromOwner(names::net::StartHorn)) return;
    // A press again within the short tail: the horn goes on sounding.
    stopCoroutine(pendingStop_);
    // A cancelled coroutine never reaches its own reset. Left true, the flag would make update
    // ignore the next release and the horn would go on.
    stopPending = false;
    if (AudioSource* horn = hornSound.get(); horn && !horn->isPlaying()) horn->play();
}

void HornTutorial::COURTANUN() {
    if (!fromOwner(names::net::COURTANUN)) return;
    // Cancelling first leaves one stop scheduled at most, even if the message arrives twice.
    stopCoroutine(pendingStop_);
    stopPending = true;
    pendingStop_ = startCoroutine(stopAfterMinimum());
}

Coroutine HornTutorial::stopAfterMinimum() {
    stopPending = true;
    // The wait counts from the release, not the press: with 0.05, a horn held for 2 seconds sounds
    // for about 2.05.
    co_await wait(minHornDuration);
    if (AudioSource* horn = hornSound.get(); horn && horn->isPlaying()) horn->stop();
    stopPending = false;
}

void HornTutorial::StopHorn() {
    if (!fromOwner(names::net::StopHorn)) return;
    stopCoroutine(pendingStop_);
    stopPending = false;
    if (AudioSource* horn = hornSound.get(); horn && horn->isPlaying()) horn->stop();
}

// Same effect as StopHorn but without the owner check, because it is a local call and not a
// message.
void HornTutorial::silence() {
    stopCoroutine(pendingStop_);
    stopPending = false;
    if (AudioSource* horn = hornSound.get(); horn && horn->isPlaying()) horn->stop();
}

void HornTutorial::tellJoiner() {
    AudioSource* horn = hornSound.get();
    // A horn in its short tail is not announced: its COURTANUN has already gone out, so the joiner
    // would start a horn and miss the stop.
    if (!online() || !pv->isMine() || !horn || !horn->isPlaying() || stopPending) return;
    // The message reaches the earlier clients as well; where the horn already plays, StartHorn
    // does not restart it.
    pv->rpc(names::net::StartHorn, RpcTarget::Others);
}

} // namespace kv
