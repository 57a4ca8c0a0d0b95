#pragma once
// Hides and shows one carried weapon while its soldier sits in a seat. The seats send the named
// messages "renderDeactive" and "renderActive"; online they become the network messages
// "renderOff" and "renderon" through the weapon's view, so the weapon is hidden on every
// client. A network message from anyone but the weapon's owner (its carrier's player) is
// dropped.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Renderer;

class Rnder_weapon : public Component {
    KV_OPERATIONS(Rnder_weapon)
public:
    // The weapon's renderers; empty at awake: every renderer on the weapon and below it.
    std::vector<Ref<Renderer>> weaponsRender;
    bool Offline = true;

    void awake() override;

    void renderActive();
    void renderDeactive();
    void renderon();
    void renderOff();

    // The weapon is hidden on this client.
    bool hidden() const;
    // On its owner's client, for a player who joined late (after the joiner has the weapon on
    // its carrier): a hidden weapon is hidden there too.
    void tellJoiner();

private:
    void send(const char* op, void (Rnder_weapon::*local)());
    bool fromOwner(const char* op) const;
    void show(bool on);
};

} // namespace kv
