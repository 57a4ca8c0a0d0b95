/*
 * Models sound sources as a state and a clock. Waking adds a source to its scene's list, and at
 * the end of each frame the live ones advance by unscaled time unless the listener is paused.
 * Playing, pausing and stopping only change state and clock; the advance step wraps or stops the
 * clip at its length. One-shots touch only counters and a short history.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Mathf.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace kv {
namespace {

constexpr std::size_t kRecentOneShots = 64;

// Advances the scene's sources at the end of every frame.
struct AudioSystem : Subsystem {
    explicit AudioSystem(Scene&) {}
    std::vector<Ref<AudioSource>> sources;

    void endFrame() override {
        // Iterates over a copy, so a source added meanwhile cannot invalidate the loop.
        std::vector<Ref<AudioSource>> now = sources;
        float dt = Time::unscaledDeltaTime();
        bool paused = AudioListener::paused();
        for (Ref<AudioSource>& s : now)
            if (AudioSource* p = s.get(); p && !paused) p->advance(dt);
        std::erase_if(sources, [](const Ref<AudioSource>& s) { return !s; });
    }
};

} // namespace

void AudioSource::awake() { scene().system<AudioSystem>().sources.emplace_back(this); }

void AudioSource::onEnable() {
    if (playOnAwake && !clip.empty()) play();
}

void AudioSource::onDisable() {
    state_ = State::Stopped;
    time_ = 0;
}

void AudioSource::setVolume(float v) {
    if (std::isfinite(v)) volume_ = Mathf::clamp01(v);
}

float AudioSource::effectiveVolume() const { return mute ? 0.0f : volume_ * AudioListener::volume(); }

bool AudioSource::canPlay(const char* what) {
    if (isActiveAndEnabled()) return true;
    if (!reported_) {
        reported_ = true;
        Log::warning(std::string("AudioSource on '") + gameObject().name() + "': cannot " + what +
                     " while disabled or inactive");
    }
    return false;
}

void AudioSource::play() {
    if (!canPlay("play")) return;
    // Counted before the clip check: playing without a clip raises the count but leaves state and
    // clock alone.
    ++plays_;
    if (clip.empty()) return;
    state_ = State::Playing;
    time_ = 0;
    startedFrame_ = Time::frameCount();
}

void AudioSource::stop() {
    state_ = State::Stopped;
    time_ = 0;
}

void AudioSource::pause() {
    if (state_ == State::Playing) state_ = State::Paused;
}

void AudioSource::unPause() {
    if (state_ == State::Paused) state_ = State::Playing;
}

void AudioSource::playOneShot(std::string_view oneShotClip, float volumeScale) {
    if (oneShotClip.empty() || !canPlay("play a one-shot")) return;
    ++oneShots_;
    recent_.push_back({std::string(oneShotClip), std::isfinite(volumeScale) ? volumeScale : 1.0f});
    // Only the history is capped; the per-clip counts keep growing.
    if (recent_.size() > kRecentOneShots) recent_.pop_front();
    auto it = perClip_.find(oneShotClip);
    if (it == perClip_.end()) perClip_.emplace(std::string(oneShotClip), 1);
    else ++it->second;
}

std::uint64_t AudioSource::oneShotCount(std::string_view oneShotClip) const {
    auto it = perClip_.find(oneShotClip);
    return it == perClip_.end() ? 0 : it->second;
}

void AudioSource::advance(float dt) {
    // The frame that called play is skipped, as its delta covers time before the start.
    if (state_ != State::Playing || startedFrame_ == Time::frameCount()) return;
    if (!std::isfinite(dt) || dt <= 0) return;
    // A negative pitch runs the clock forward at the same rate; at 0 the clip never ends.
    float rate = std::isfinite(pitch) ? std::fabs(pitch) : 1.0f;
    float length = AudioClips::length(clip);
    time_ += dt * rate;
    // The tolerance keeps rounding in the summed steps from costing an extra frame.
    if (time_ < length - 1e-6f) return;
    if (loop) {
        // Keeps the overshoot: with length 1, a time of 1.25 continues at 0.25.
        time_ = std::fmod(time_, length);
    } else {
        state_ = State::Stopped;
        time_ = 0;
    }
}

} // namespace kv
