#pragma once
// The compass strip: its texture, wrapping round 360 degrees, scrolls with the player's
// heading, one full turn of the strip per turn of the player. Without a player set it follows
// the soldier played here.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class RawImage;
class Transform;

class Compass : public Component {
public:
    Ref<RawImage> CompassImage;
    Ref<Transform> Player;

    void update() override;
};

} // namespace kv
