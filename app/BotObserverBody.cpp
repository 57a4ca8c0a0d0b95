// What the observer sees of the soldier's body: a rocket knocking it into a ragdoll and its
// standing up, the steps its walk and its feet sound, and its feet resting on walkable slopes.
#include <cmath>

#include "app/BotObserver.h"
#include "app/Json.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "soldier/AnimationToRagdoll.h"
#include "soldier/FootsStepsSound.h"
#include "vehicles/FootSteps.h"
#include "vehicles/Player_Embalnce.h"

namespace kv::app {

namespace {
// A foot this far from where the walk holds it has been rested on the ground, metres.
constexpr float kRestedAtLeast = 0.005f;
} // namespace

void BotObserver::watchBody(GameObject& soldier) {
    if (bodyOf_.get() != &soldier) {
        bodyOf_ = &soldier;
        ragdoll_ = soldier.getComponentInChildren<AnimationToRagdoll>(true);
        wasRagdoll_ = false;
        resting_ = false;
        lying_ = false;
        const FootSteps* walk = soldier.getComponent<FootSteps>();
        walkSteps_ = {walk ? walk->audioSource : Ref<AudioSource>()};
        std::vector<FootsStepsSound*> feet = soldier.getComponentsInChildren<FootsStepsSound>(true);
        for (std::size_t i = 0; i < 2; ++i) feet_[i] = {i < feet.size() ? feet[i]->audioSource : Ref<AudioSource>()};
    }

    if (AnimationToRagdoll* r = ragdoll_.get(); r && r->bIsRagdoll != wasRagdoll_) {
        wasRagdoll_ = r->bIsRagdoll;
        (wasRagdoll_ ? falls_ : recoveries_) += 1;
        if (trace_) {
            JsonLine line = event("ragdoll");
            line.field("state", wasRagdoll_ ? "fall" : "up");
            emit(line);
        }
    }

    // The clips played since the last look, oldest first.
    auto listen = [&](Heard& h, const char* by, int& counter) {
        const AudioSource* source = h.source.get();
        if (!source) return;
        const std::uint64_t now = source->oneShotCount();
        const std::uint64_t fresh = now - h.count;
        h.count = now;
        counter += static_cast<int>(fresh);
        if (!trace_ || fresh == 0) return;
        const auto& recent = source->recentOneShots();
        const std::size_t shown = std::min<std::size_t>(fresh, recent.size());
        for (std::size_t i = recent.size() - shown; i < recent.size(); ++i) {
            JsonLine line = event("step");
            line.field("by", by).field("clip", recent[i].clip);
            emit(line);
        }
    };
    listen(walkSteps_, "walk", steps_);
    for (Heard& foot : feet_) listen(foot, "foot", footSteps_);

    // Lying on an ambulance's stretcher or bed: the soldier hangs under the stretcher's spot.
    const Transform* spot = soldier.transform().parent();
    const Transform* volume = spot ? spot->parent() : nullptr;
    const Player_Embalnce* stretcher = volume ? volume->gameObject().getComponent<Player_Embalnce>() : nullptr;
    const bool lying = stretcher && stretcher->InTheCar;
    if (lying != lying_) {
        lying_ = lying;
        if (lying) ++stretcherRides_;
        if (trace_) {
            JsonLine line = event("stretcher");
            line.field("state", lying ? "lie" : "up");
            if (lying) line.field("name", volume->gameObject().name());
            emit(line);
        }
    }

    bool resting = false;
    if (const Animator* a = soldier.getComponent<Animator>())
        for (AvatarIKGoal foot : {AvatarIKGoal::LeftFoot, AvatarIKGoal::RightFoot})
            resting = resting || (a->getIKPositionWeight(foot) > 0 &&
                                  Vec3::distance(a->getIKPosition(foot), a->animatedPosition(foot)) > kRestedAtLeast);
    if (resting) ++footRests_;
    if (resting && !resting_ && trace_) {
        JsonLine line = event("foot rest");
        emit(line);
    }
    resting_ = resting;
}

} // namespace kv::app
