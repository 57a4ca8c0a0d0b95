#pragma once
// A horn held as long as the button: on the client that owns the vehicle (carPv), while a
// driver sits in it, "horn" becoming held sends "hornplay" to every client (each plays the horn
// sound) and its release sends "hornstop"; nothing is sent while the button's state stays.
// Horn messages count only from the vehicle's owner.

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

private:
    bool fromOwner(const char* op) const;
    Ref<player_car> seat_;
    bool held_ = false;
};

} // namespace kv
