/*
 * Keeps the music and effects volumes in step between sliders, sound and stored settings. At start
 * the Music and Volume flags choose which of the two is loaded, and the stored value goes to both
 * slider and sound. Later slider changes arrive as messages, and each applies the new value and
 * stores it.
 */
#include "hud/audio_manager.h"

#include "battle/names.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Slider.h"

namespace kv {

namespace key = names::key;

void audio_manager::describe(Operations<audio_manager>& ops) {
    ops.message("ChangeMusic", &audio_manager::ChangeMusic);
    ops.message("ChangeVolume", &audio_manager::ChangeVolume);
}

void audio_manager::start() {
    // The sliders are moved without their change events (which would store again) and the
    // stored volumes are applied here, so the first frame already sounds as stored.
    if (Music) {
        // The default is written first, so the read below has a stored value and a first run
        // follows the same path as later ones.
        if (!Settings::hasKey(key::musicVolume.name)) Settings::setFloat(key::musicVolume.name, kDefaultMusic);
        const float v = Settings::getFloat(key::musicVolume.name);
        if (Slider* s = MusicSlider.get()) s->setValueWithoutNotify(v);
        // Applied even when there is no slider, so a scene without the settings controls still
        // sounds as stored.
        applyMusic(v);
    }
    if (Volume) {
        if (!Settings::hasKey(key::EffectVolume.name)) Settings::setFloat(key::EffectVolume.name, kDefaultEffects);
        const float v = Settings::getFloat(key::EffectVolume.name);
        if (Slider* s = VolumeSlider.get()) s->setValueWithoutNotify(v);
        applyEffects(v);
    }
}

// The value comes from the slider, not from the message, so without a slider nothing is applied or
// stored.
void audio_manager::ChangeMusic() {
    Slider* s = MusicSlider.get();
    if (!s) return;
    applyMusic(s->value());
    Settings::setFloat(key::musicVolume.name, s->value());
}

void audio_manager::ChangeVolume() {
    Slider* s = VolumeSlider.get();
    if (!s) return;
    applyEffects(s->value());
    Settings::setFloat(key::EffectVolume.name, s->value());
}

void audio_manager::applyMusic(float v) {
    if (AudioSource* music = AudioS_Music.get()) music->setVolume(v);
}

void audio_manager::applyEffects(float v) {
    // With MainMune set, only the listed effect sources take the volume. Otherwise it goes to the
    // listener as one setting, and the list is not used.
    if (MainMune) {
        for (const Ref<AudioSource>& a : AudioS_All_Effects)
            if (AudioSource* src = a.get()) src->setVolume(v);
    } else {
        AudioListener::setVolume(v);
    }
}

} // namespace kv
