#pragma once
// A sound source as state. play() starts the clip from its beginning; a clip that does not loop
// stops by itself once its length (AudioClips) has played, counted in unscaled time times the
// pitch from the frame after play (sound does not slow down with the time scale). One-shots are
// counted and remembered but do not make the source "playing". A source that is disabled or on
// an inactive object plays nothing (reported once); disabling it stops it. With playOnAwake
// and a clip it starts when enabled.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include "engine/core/Component.h"

namespace kv {

class AudioSource : public Component {
public:
    std::string clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    float pitch = 1;
    float spatialBlend = 0; // 0: 2D, 1: fully 3D

    float volume() const { return volume_; }
    // Clamped to [0, 1]; non-finite values are ignored.
    void setVolume(float v);
    // The loudness heard: volume x listener volume, 0 when muted.
    float effectiveVolume() const;

    void play();
    void stop();
    void pause();
    void unPause();
    bool isPlaying() const { return state_ == State::Playing; }
    // Seconds into the clip.
    float time() const { return time_; }

    void playOneShot(std::string_view oneShotClip, float volumeScale = 1);

    struct OneShot {
        std::string clip;
        float volumeScale;
    };
    std::uint64_t playCount() const { return plays_; }
    std::uint64_t oneShotCount() const { return oneShots_; }
    std::uint64_t oneShotCount(std::string_view oneShotClip) const;
    // The latest one-shots (at most 64), oldest first.
    const std::deque<OneShot>& recentOneShots() const { return recent_; }

    // The frame loop's step: `dt` unscaled seconds.
    void advance(float dt);

    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    enum class State { Stopped, Playing, Paused };
    bool canPlay(const char* what);

    State state_ = State::Stopped;
    float volume_ = 1;
    float time_ = 0;
    std::uint64_t startedFrame_ = 0;
    std::uint64_t plays_ = 0;
    std::uint64_t oneShots_ = 0;
    std::deque<OneShot> recent_;
    std::map<std::string, std::uint64_t, std::less<>> perClip_;
    bool reported_ = false;
};

} // namespace kv
