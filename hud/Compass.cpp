/*
 * Scrolls the compass strip by the player's heading, looking for the local soldier again each
 * frame while no player is set.
 */
#include "hud/Compass.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RawImage.h"
#include "hud/LocalSoldier.h"

namespace kv {

void Compass::update() {
    if (!Player)
        if (GameObject* soldier = localSoldier(scene())) Player = &soldier->transform();
    RawImage* strip = CompassImage.get();
    Transform* player = Player.get();
    if (!strip || !player) return;
    // The offset is a fraction of the texture: a heading of 90 degrees gives 0.25.
    strip->uvRect = Rect(player->localEulerAngles().y / 360.0f, 0, 1, 1);
}

} // namespace kv
