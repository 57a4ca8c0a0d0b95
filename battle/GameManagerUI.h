#pragma once
// The battle's pause and settings panels: pausing hides the on-screen controls and stops game
// time; the settings panel holds the three sensitivity sliders kept in the stored settings;
// the read-outs show the room's ping and the frame rate; the leave button ends the battle.
//
//   state     time scale   on-screen controls   entered by
//   playing   1            shown                start, Ressume, SettingsOFF
//   paused    0            hidden               Pause
//   settings  0            hidden               SettingssOn

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace kv {

class GameObject;
class Slider;
class Text;

class GameManagerUI : public Component {
    KV_OPERATIONS(GameManagerUI)
public:
    // Not assigned by any operation.
    static inline ClassWide<Ref<GameManagerUI>> Instance;

    Ref<GameObject> PaussePanell;
    Ref<GameObject> Settings;
    Ref<Text> pingText;
    // Milliseconds.
    int Ping = 0;
    // Stored as "slider", "slider22" and "slider3".
    Ref<Slider> slider1;
    Ref<Slider> slider2;
    Ref<Slider> slider3;
    bool changesensitivity = false;
    Ref<Text> fpsText;
    // The smoothed frame time, unscaled seconds.
    float deltaTime = 0;
    // The on-screen controls, hidden while a panel is open.
    std::vector<Ref<GameObject>> Touchpads;

    static constexpr float kDefaultTurretSmoothing = 2;

    void start() override;
    void update() override;

    void Pause();
    void Ressume();
    void SettingssOn();
    void SettingsOFF();
    void LeaveRoom();
    void sliderr1();

    // The frame rate the read-out shows: 1 / deltaTime rounded to nearest (0 before a frame).
    int framesPerSecond() const;

private:
    void showTouchpads(bool on);
    bool leaving_ = false;
};

} // namespace kv
