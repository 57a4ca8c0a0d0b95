/*
 * Moves particle systems between stopped, playing and paused, and advances the clock of those that
 * play. play, stop, pause and clear go through forTree, which applies one action to this system
 * alone or across its children; emit and the component hooks act on this system only.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace kv {

template <class F>
void ParticleSystem::forTree(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    for (ParticleSystem* p : gameObject().getComponentsInChildren<ParticleSystem>(true)) f(*p);
}

void ParticleSystem::play(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) {
        // Resuming from pause keeps the clock, while playing from stopped or already playing
        // restarts it at 0. The play count rises in each case.
        if (p.state_ != State::Paused) p.time_ = 0;
        p.state_ = State::Playing;
        ++p.plays_;
    });
}

void ParticleSystem::stop(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) { p.state_ = State::Stopped; });
}

void ParticleSystem::pause(bool withChildren) {
    forTree(withChildren, [](ParticleSystem& p) {
        if (p.state_ == State::Playing) p.state_ = State::Paused;
    });
}

void ParticleSystem::clear(bool withChildren) {
    // Resets only the emitted count; state and clock carry on.
    forTree(withChildren, [](ParticleSystem& p) { p.emitted_ = 0; });
}

void ParticleSystem::emit(int count) {
    // Counts in any state, even stopped. The test also keeps a negative count from wrapping to a
    // huge unsigned number.
    if (count > 0) emitted_ += static_cast<std::uint64_t>(count);
}

void ParticleSystem::onEnable() {
    // Leaves the children out, as each child system has its own playOnAwake.
    if (playOnAwake) play(false);
}

void ParticleSystem::onDisable() { state_ = State::Stopped; }

void ParticleSystem::update() {
    if (state_ != State::Playing) return;
    time_ += Time::deltaTime();
    // With duration 5, a clock at 4.99 and a step of 0.02 reaches 5.01 and stops there, keeping
    // that value until the next play. A looping clock just keeps growing.
    if (!loop && time_ >= duration) state_ = State::Stopped;
}

} // namespace kv
