/*
 * Plays both sounds on the object's AudioSource at start, skipping an empty name; without a source
 * it stays silent.
 */
#include "combat/play_Seek_a.h"

#include "engine/audio/AudioSource.h"

namespace kv {

void play_Seek_a::start() {
    AudioSource* source = getComponent<AudioSource>();
    if (!source) return;
    if (!fireSound.empty()) source->playOneShot(fireSound);
    if (!RocketSound.empty()) source->playOneShot(RocketSound);
}

} // namespace kv
