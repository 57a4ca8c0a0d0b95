/*
 * Eases the camera toward a tagged object on each fixed step. The object is looked up again every
 * time, so one that appears later is picked up, and while there is none the camera stays where it
 * is.
 */
#include "combat/Seek_Cam.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace kv {

void Seek_Cam::start() {
    player = findWithTag(names::tag::Seek);
    if (player) Log::info("we found you");
}

void Seek_Cam::fixedUpdate() {
    player = findWithTag(names::tag::Seek);
    GameObject* followed = player.get();
    if (!followed) return;
    Transform& t = transform();
    Vec3 p = t.position();
    const Vec3 goal = followed->transform().position();
    // The fraction of the gap closed in this step: speed 5 and a step of 0.02 give 0.1, so a gap
    // of 10 shrinks to 9.
    const float f = Time::deltaTime() * cameraSpeed;
    p.x = Mathf::lerp(p.x, goal.x, f);
    p.y = Mathf::lerp(p.y, goal.y, f);
    t.setPosition(p);
}

} // namespace kv
