#pragma once
// A particle effect as state: playing, paused or stopped, its emission switch and its clock.
// A non-looping system stops by itself `duration` seconds (scaled time) after it was played.

#include <cstdint>

#include "engine/core/Component.h"

namespace kv {

class ParticleSystem : public Component {
public:
    struct Emission {
        bool enabled = true;
        float rateOverTime = 10;
    };

    float duration = 5;
    bool loop = true;
    bool playOnAwake = true;
    Emission emission;

    // Also on the particle systems of the children, unless told otherwise.
    void play(bool withChildren = true);
    void stop(bool withChildren = true);
    void pause(bool withChildren = true);
    void clear(bool withChildren = true);
    void emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    // Seconds since play.
    float time() const { return time_; }
    std::uint64_t playCount() const { return plays_; }
    std::uint64_t emitted() const { return emitted_; }

    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    enum class State { Stopped, Playing, Paused };
    template <class F>
    void forTree(bool withChildren, F&& f);
    State state_ = State::Stopped;
    float time_ = 0;
    std::uint64_t plays_ = 0;
    std::uint64_t emitted_ = 0;
};

} // namespace kv
