/*
 * Settles one variant per copy. choose() applies a draw at once when local, or stores it for
 * send(), which update() retries until this copy owns the object or a variant arrives. An accepted
 * variant passes through receive(), which calls apply() a single time.
 */
#include "ai/VariantChooser.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"

namespace kv {

// Offline defaults to true, so it must be read before choose() runs, or local() would treat the
// copy as local.
void VariantChooser::awake() { names::readOffline(Offline); }

NetworkView* VariantChooser::view() const { return getComponent<NetworkView>(); }

bool VariantChooser::local() const {
    const NetworkView* v = view();
    return Offline || !RoomClient::of(world()).inRoom() || !v || v->viewId == 0;
}

void VariantChooser::choose(int draw) {
    if (local()) {
        receive(draw);
        return;
    }
    // Only the owner draws; the others wait for its message (or find it kept for them).
    draw_ = draw;
    drawn_ = true;
    send();
}

void VariantChooser::update() {
    if (!chosen_ && drawn_ && !sent_) send();
    if (tellJoiner_) {
        tellJoiner_ = false;
        tellJoiner();
    }
}

void VariantChooser::send() {
    NetworkView* v = view();
    if (!v || !v->isMine() || chosen_ || sent_ || local()) return;
    sent_ = true;
    v->rpc(names::net::SpawnRandomEnemy, RpcTarget::AllBuffered, {draw_});
}

void VariantChooser::onPlayerEnteredRoom(const NetPlayer& player) {
    if (!player.isLocal) tellJoiner_ = true;
}

void VariantChooser::tellJoiner() {
    NetworkView* v = view();
    // A false local() guarantees a view, so v is not null past that test.
    if (!chosen_ || local() || !v->isMine()) return;
    v->rpc(names::net::SpawnRandomEnemy, RpcTarget::Others, {variant_});
}

void VariantChooser::receive(int i) {
    if (!local()) {
        RoomClient& room = RoomClient::of(world());
        NetworkView* v = view();
        // Delivered as a network message: only the owner's counts.
        if (room.currentView() == v && room.currentSender() != 0 && !v->senderIsOwner()) {
            Log::oncePerScene(LogLevel::Warning, "variant-sender",
                              "\"SpawnRandomEnemy\" from a client that does not own the object; ignored");
            return;
        }
    }
    // Tested after the sender check, so an ignored message does not use up the single choice.
    if (chosen_) return;
    chosen_ = true;
    variant_ = i;
    apply(i);
}

} // namespace kv
