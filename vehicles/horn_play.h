#pragma once
// A horn held as long as the button: on the client that owns the vehicle (carPv), while a
// driver sits in it, "horn" becoming held sends "hornplay" to every client (each plays the horn
// sound) and its release sends "hornstop"; nothing is sent while the button's state stays.
// Horn messages count only from the vehicle's owner. When the driver's seat empties the horn
// falls silent on every client (each one's own seat sees it empty), so no message is needed.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class AudioSource;
class NetworkView;
class player_car;

class horn_play : public Component {
    KV_OPERATIONS(horn_play)
public:
    Ref<NetworkView> carPv;
    Ref<AudioSource> hornSound;

    void start() override;
    void update() override;

    // Network messages (direct calls outside a room).
    void hornplay();
    void hornstop();

    // The driver's seat emptied on this client: the horn stops here; the button's state is
    // read afresh for the next driver.
    void silence();
    // On the driver's client, for a player who just joined: a held horn sounds there too.
    void tellJoiner();

private:
    bool fromOwner(const char* op) const;
    Ref<player_car> seat_;
    bool held_ = false;
};

} // namespace kv
