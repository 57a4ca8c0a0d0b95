#include "engine/audio/AudioListener.h"

#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/World.h"

namespace kv {
namespace {

struct ListenerState {
    float volume = 1;
    bool paused = false;
};

// Plain per-world state: a class-wide slot, not a subsystem, as it has no frame hooks.
ClassWide<ListenerState> listenerState;

ListenerState& state() { return listenerState.get(); }

} // namespace

float AudioListener::volume() { return state().volume; }
void AudioListener::setVolume(float v) {
    if (std::isfinite(v)) state().volume = Mathf::clamp01(v);
}
bool AudioListener::paused() { return state().paused; }
void AudioListener::setPaused(bool on) { state().paused = on; }

} // namespace kv
