/*
 * Turns a held control into window offsets and keeps them equal across clients. update() works out
 * the next offset on the driving client, then applies it directly or sends it to all. The network
 * handlers and the offline path meet in apply(), which checks, clamps and stores the value and
 * moves the object. tellJoiner() sends the stored offsets again for a client that came later.
 */
#include "vehicles/glassUpDown.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "vehicles/glassManager.h"

namespace kv {

namespace {
// std::clamp needs its lower bound first; sorting the two lets the limits be given in either
// order.
float clampEither(float v, float a, float b) { return std::clamp(v, std::min(a, b), std::max(a, b)); }
} // namespace

void glassUpDown::describe(Operations<glassUpDown>& ops) {
    ops.network(names::net::glass[0], &glassUpDown::_glass1);
    ops.network(names::net::glass[1], &glassUpDown::_glass2);
    ops.network(names::net::glass[2], &glassUpDown::_glass3);
    ops.network(names::net::glass[3], &glassUpDown::_glass4);
}

void glassUpDown::awake() { names::readOffline(Offline); }

float& glassUpDown::offsetRef(int window) {
    switch (window) {
    case 1: return _rotationX_glass1;
    case 2: return _rotationX_glass2;
    case 3: return _rotationX_glass3;
    // Window 4, and any number outside 1 to 3, lands here.
    default: return _rotationX_glass4;
    }
}

// The cast only lets this share the lookup above; nothing is written through it.
float glassUpDown::offset(int window) const { return const_cast<glassUpDown*>(this)->offsetRef(window); }

void glassUpDown::update() {
    NetworkView* view = pv.get();
    const bool online = !Offline && view && RoomClient::of(world()).inRoom();
    if (online && !view->isMine()) return;
    const float up = OnScreenInput::getAxis(names::input::GlassUp);
    if (up == 0 || !std::isfinite(up)) return;
    // Without a panel the picks keep their last values, so flags set some other way still work.
    if (glassManager* panel = glassManager::find()) {
        glass1 = panel->selected(1);
        glass2 = panel->selected(2);
        glass3 = panel->selected(3);
        glass4 = panel->selected(4);
    }
    if (axes != 1) return;
    const bool picked[] = {glass1, glass2, glass3, glass4};
    for (int w = 1; w <= 4; ++w) {
        if (!picked[w - 1] || !(w <= 2 ? glassTD : glassFD)) continue;
        // With the defaults and the axis at 1, an offset of 0 goes to -10, -20, -30, -40 and then
        // -45, where the clamp holds it.
        const float next = clampEither(offsetRef(w) - up * sensVertical, minimumVert, maximumVert);
        // At a limit the clamped value equals the stored one, so holding the control sends no more
        // messages.
        if (next == offsetRef(w)) continue;
        // The offset is not stored here: the target includes this client, so its own copy moves
        // through apply() like the others.
        if (online) view->rpc(names::net::glass[static_cast<std::size_t>(w - 1)], RpcTarget::All, {Value(next)});
        else apply(w, next);
    }
}

void glassUpDown::apply(int window, float value) {
    // Must come before the clamp, since a NaN compares false with both limits and would pass
    // through it.
    if (!std::isfinite(value)) {
        Log::once(LogLevel::Warning, "glass-offset-bad", "a window offset that is not a number; ignored");
        return;
    }
    // Offline, or the vehicle owner's message (this client's own included): anyone else's is
    // another player moving windows of a vehicle they do not drive.
    if (NetworkView* view = pv.get(); !Offline && view && !view->senderIsOwner()) {
        Log::once(LogLevel::Warning, "glass-offset-forged",
                  std::string("\"") + names::net::glass[static_cast<std::size_t>(window - 1)] +
                      "\" from a player who does not drive '" + gameObject().name() + "'; ignored");
        return;
    }
    float& stored = offsetRef(window);
    // Clamped again on receipt, so a sent value cannot take the window past this copy's own
    // limits.
    stored = clampEither(value, minimumVert, maximumVert);
    const std::size_t i = static_cast<std::size_t>(window - 1);
    // With fewer window objects than four, the offset is still stored and only the move is
    // skipped.
    if (i < _transform.size())
        if (GameObject* o = _transform[i].get()) o->transform().setLocalPosition({0, stored, 0});
}

void glassUpDown::onPlayerEnteredRoom(const NetPlayer& player) {
    NetworkView* view = pv.get();
    // While someone drives, the driver's seat tells the joiner after naming the driver.
    if (player.isLocal || !view || view->ownerFollows) return;
    tellJoiner();
}

void glassUpDown::tellJoiner() {
    NetworkView* view = pv.get();
    // These conditions are checked here because there is more than one caller; on a client that
    // does not own the view the call does nothing.
    if (Offline || !view || !view->isMine() || !RoomClient::of(world()).inRoom()) return;
    // A new copy starts with every offset at 0, so only other values need sending. The message
    // goes to all other clients, and those already up to date just set the same offset again.
    for (int w = 1; w <= 4; ++w)
        if (offsetRef(w) != 0)
            view->rpc(names::net::glass[static_cast<std::size_t>(w - 1)], RpcTarget::Others, {Value(offsetRef(w))});
}

void glassUpDown::_glass1(float offset) { apply(1, offset); }
void glassUpDown::_glass2(float offset) { apply(2, offset); }
void glassUpDown::_glass3(float offset) { apply(3, offset); }
void glassUpDown::_glass4(float offset) { apply(4, offset); }

} // namespace kv
