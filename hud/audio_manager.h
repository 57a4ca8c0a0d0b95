#pragma once
// The sound settings of a screen: the music slider drives the music source, the effects slider
// the effect sources on the main menu and the listener everywhere else. Both are stored.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class AudioSource;
class Slider;

class audio_manager : public Component {
    KV_OPERATIONS(audio_manager)
public:
    Ref<Slider> MusicSlider;
    Ref<Slider> VolumeSlider;
    // Whether this screen has the music slider, the effects slider, and is the main menu.
    bool Music = false;
    bool Volume = false;
    bool MainMune = false;
    std::vector<Ref<AudioSource>> AudioS_All_Effects;
    Ref<AudioSource> AudioS_Music;

    static constexpr float kDefaultMusic = 0.1f;
    static constexpr float kDefaultEffects = 1.0f;

    void start() override;

    void ChangeMusic();
    void ChangeVolume();

private:
    void applyMusic(float v);
    void applyEffects(float v);
};

} // namespace kv
