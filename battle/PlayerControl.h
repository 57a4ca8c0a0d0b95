#pragma once
// What the battle managers need of the soldier's control component: the handle they keep in
// their player table and the switch that releases the soldier's input when the match starts.
// The soldier's control component derives from this, so battle/ does not depend on soldier/.

#include "engine/core/Component.h"

namespace kv {

class PlayerControl : public Component {
public:
    // Switches the soldier's input on (the countdown calls it with true).
    virtual void CanPlay(bool _canPlay) = 0;
};

} // namespace kv
