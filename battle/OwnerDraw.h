#pragma once
// A choice every copy of an object must share online (a gun or cabin variant, the mounted
// weapon): the copy its owner controls makes the choice once and sends it buffered, so players
// who join later receive it too; every copy applies the owner's first message and ignores the
// rest. Offline the owner is this game, and the first choice is the one kept.

#include <functional>
#include <vector>

#include "engine/core/Name.h"
#include "engine/core/Value.h"

namespace kv {

class NetworkView;

class OwnerDraw {
public:
    // Runs `draw` on the owner's copy only and sends what it returns as `method` to every
    // client, buffered; offline (or without a view) it calls `apply` with it directly. `online`
    // is the component's own mode flag.
    void make(bool online, NetworkView* view, Name method, const std::function<Value()>& draw,
              const std::function<void(const Value&)>& apply);
    // Called by the receiving operation: true for the first message sent by the view's owner
    // (or a direct local call); false for a repeat or a message from anyone else.
    bool accept(const NetworkView* view);
    bool decided() const { return decided_; }

private:
    bool decided_ = false;
};

} // namespace kv
