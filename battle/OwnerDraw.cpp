/*
 * Shares one choice among all copies of an object: make draws and sends it, and accept tells the
 * receiving operation whether to apply it.
 */
#include "battle/OwnerDraw.h"

#include "engine/core/Log.h"
#include "engine/net/client/NetworkView.h"

namespace kv {

void OwnerDraw::make(bool online, NetworkView* view, Name method, const std::function<Value()>& draw,
                     const std::function<void(const Value&)>& apply) {
    if (!online || !view) {
        apply(draw());
        return;
    }
    // Other copies draw nothing and wait for the message; the owner too gets its choice through
    // it.
    if (view->isMine()) view->rpc(method, RpcTarget::AllBuffered, {draw()});
}

bool OwnerDraw::accept(const NetworkView* view) {
    if (decided_) return false;
    // Returns before decided_ is set, so the owner's own message can still be accepted later.
    if (view && !view->senderIsOwner()) {
        Log::once(LogLevel::Warning, "OwnerDraw-forged", "a variant choice from a player who does not own the vehicle was ignored");
        return false;
    }
    decided_ = true;
    return true;
}

} // namespace kv
