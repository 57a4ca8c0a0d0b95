/*
 * Plays a footstep clip when the trigger meets a collider while the soldier's rigidbody is moving.
 * onTriggerEnter() filters by speed, step() chooses the clip list by the tag touched, and
 * playOne() draws a random clip from it.
 */
#include "soldier/FootsStepsSound.h"

#include <cmath>

#include "battle/names.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace kv {

namespace {
// Slower than this along both x and z, the feet make no sound, m/s.
constexpr float kMoving = 0.2f;

// An empty list is turned away first, since it has no index to draw.
void playOne(AudioSource* source, const std::vector<std::string>& clips) {
    if (!source || clips.empty()) return;
    source->playOneShot(clips[static_cast<std::size_t>(Random::range(0, static_cast<int>(clips.size())))]);
}
} // namespace

void FootsStepsSound::onTriggerEnter(Collider& other) {
    Rigidbody* rb = MyRigidbody.get();
    if (!rb) return;
    const Vec3 v = rb->velocity();
    // The axes are tested separately: 0.15 along both stays silent, though the speed is about
    // 0.21. Vertical speed is left out, so a straight fall makes no step.
    if (!(std::fabs(v.x) > kMoving || std::fabs(v.z) > kMoving)) return;
    if (RightFoot) step("RightFoot", other);
    if (LeftFoot) step("LeftFoot", other);
}

void FootsStepsSound::step(const char* foot, const Collider& other) {
    const std::string& tag = other.gameObject().tag();
    Log::info(std::string(foot) + " " + tag);
    // Other tags are logged above but play nothing.
    if (tag == names::tag::Ground) playOne(audioSource.get(), StepAudiosGrass);
    else if (tag == names::tag::Building_collidor) playOne(audioSource.get(), StepAudiosBuildings);
}

} // namespace kv
