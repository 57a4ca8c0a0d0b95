#pragma once
// The shared rule of the components that pick which variant (gun, cabin) an object shows.
// The pick must look the same on every client of a room: the object's owner draws once and
// sends "SpawnRandomEnemy" with the draw to all, kept by the server for players who join
// later; every copy applies the owner's first message and nothing after it. An object created
// locally (offline, outside a room, or without a networked identity) applies its draw at once
// without sending. A copy that becomes the owner before any draw reached it (a scene vehicle
// whose master let it go, taken over by its driver; a master that left before deciding) sends
// its own draw then. A player who joins later is sent the variant again by the object's owner
// (the server no longer keeps a draw whose sender left the room), in the frame after it joined,
// so a driver who owns the vehicle has named itself to the joiner first.

#include "engine/core/Component.h"
#include "engine/net/client/RoomCallbacks.h"

namespace kv {

class NetworkView;

class VariantChooser : public Component, public RoomCallbacks {
public:
    bool Offline = true;

    void awake() override;
    void update() override;

    // Whether a variant has been applied on this copy.
    bool chosen() const { return chosen_; }
    // The variant applied (0 before one is).
    int variant() const { return variant_; }

    void onPlayerEnteredRoom(const NetPlayer& player) override;
    // On the owner's client: sends the applied variant to the other clients (each applies only
    // the first it gets, so those who have one keep it).
    void tellJoiner();

protected:
    // Draws on the owner (or locally) and applies or sends the draw.
    void choose(int draw);
    // The operation behind "SpawnRandomEnemy": applies `i` through apply() once, from the owner.
    void receive(int i);
    // Shows variant `i` on this copy.
    virtual void apply(int i) = 0;

private:
    NetworkView* view() const;
    void send();
    bool local() const;
    bool chosen_ = false;
    bool sent_ = false;
    bool drawn_ = false; // a draw waits for this copy to own the object
    bool tellJoiner_ = false; // a player joined: tell it at the next frame
    int draw_ = 0;
    int variant_ = 0;
};

} // namespace kv
