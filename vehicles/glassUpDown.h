#pragma once
// The vehicle's window mover. While the window control ("GlassUp") is held on the client that
// drives the vehicle (or offline), the windows picked on the battle screen's window panel move:
// each one the vehicle lets move (1-2 with glassTD, 3-4 with glassFD) lowers by "GlassUp" times
// sensVertical a frame, within minimumVert..maximumVert, and its window object stands at that
// height (local position (0, offset, 0)). Online the owner sends the new offset with "_glassN",
// only when it changed, so every screen shows the same windows; an offset from anyone else is
// dropped. The switched-on state comes from the driver's seat. A player who joins later is
// sent every window that stands away from the top: by the vehicle's owner when nobody drives,
// else by the driver's seat right after it tells the joiner who drives.

#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/net/client/RoomCallbacks.h"

namespace kv {

class GameObject;
class NetworkView;

class glassUpDown : public Component, public RoomCallbacks {
    KV_OPERATIONS(glassUpDown)
public:
    Ref<NetworkView> pv;
    float minimumVert = -45;
    float maximumVert = 45;
    float sensVertical = 10;
    bool glass1 = false, glass2 = false, glass3 = false, glass4 = false;
    bool glassTD = false; // windows 1 and 2 may move
    bool glassFD = false; // windows 3 and 4 may move
    std::vector<Ref<GameObject>> _transform; // the four window objects
    int axes = 1;
    float _rotationX_glass1 = 0, _rotationX_glass2 = 0, _rotationX_glass3 = 0, _rotationX_glass4 = 0;
    bool Offline = true;

    void awake() override;
    void update() override;

    // Window N to `offset` (clamped); offline from here, online network messages from the
    // vehicle's owner.
    void _glass1(float offset);
    void _glass2(float offset);
    void _glass3(float offset);
    void _glass4(float offset);

    float offset(int window) const;

    void onPlayerEnteredRoom(const NetPlayer& player) override;
    // On the vehicle owner's client: sends the moved windows' offsets to the other clients.
    void tellJoiner();

private:
    float& offsetRef(int window);
    void apply(int window, float offset);
};

} // namespace kv
