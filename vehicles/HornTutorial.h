#pragma once
// The horn the driver's seat switches on while a driver sits. On the client that drives the
// vehicle (or offline): "horn" going down while the horn is silent sounds it ("StartHorn" to
// every client online); "horn" going up while it sounds ends it after minHornDuration
// ("COURTANUN"), so even the shortest tap is heard. Every client schedules its own stop when
// "COURTANUN" arrives; a new press cancels a pending stop, so a stop never silences a horn held
// again. Horn messages count only from the vehicle's owner. When the driver's seat empties the
// horn falls silent on every client (each one's own seat sees it empty).

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"

namespace kv {

class AudioSource;
class NetworkView;

class HornTutorial : public Component {
    KV_OPERATIONS(HornTutorial)
public:
    Ref<NetworkView> pv;
    Ref<AudioSource> hornSound;
    bool Offline = true;
    float minHornDuration = 0.05f; // seconds
    bool stopPending = false;

    void awake() override;
    void update() override;

    // Network messages from the vehicle's owner (direct calls offline).
    void StartHorn();
    void COURTANUN();
    void StopHorn();

    // The driver's seat emptied on this client: the horn stops here, and a pending stop with it.
    void silence();
    // On the driver's client, for a player who just joined: a horn sounding now sounds there too.
    void tellJoiner();

private:
    bool online() const;
    bool fromOwner(const char* op) const;
    Coroutine stopAfterMinimum();
    CoroutineId pendingStop_{};
};

} // namespace kv
