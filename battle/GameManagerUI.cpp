/*
 * Drives the in-battle menu: pausing, the settings sliders, the ping and frame-rate read-outs, and
 * leaving. The panel methods switch the pause panel, the settings panel and the touchpads together
 * with the time scale, so that time stands still while a panel is open. Slider values are loaded
 * from the stored settings without raising change events, and sliderr1 writes them back. Leaving
 * is a one-way step guarded by a flag.
 */
#include "battle/GameManagerUI.h"

#include <cmath>
#include <string>

#include "battle/LeaveBattle.h"
#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/client/RoomClient.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace kv {

namespace key = names::key;

void GameManagerUI::describe(Operations<GameManagerUI>& ops) {
    ops.message("Pause", &GameManagerUI::Pause);
    ops.message("Ressume", &GameManagerUI::Ressume);
    ops.message("SettingssOn", &GameManagerUI::SettingssOn);
    ops.message("SettingsOFF", &GameManagerUI::SettingsOFF);
    ops.message("LeaveRoom", &GameManagerUI::LeaveRoom);
    ops.message("sliderr1", &GameManagerUI::sliderr1);
}

void GameManagerUI::start() {
    Time::setTimeScale(1);
    // Stored only when the key is absent, so a value the player chose survives. The kv:: prefix is
    // needed because the member named Settings, a panel, hides the settings class.
    if (!kv::Settings::hasKey(key::slider3.name)) kv::Settings::setFloat(key::slider3.name, kDefaultTurretSmoothing);
    if (Slider* s = slider3.get()) s->setValueWithoutNotify(kv::Settings::getFloat(key::slider3.name));
}

void GameManagerUI::update() {
    Ping = RoomClient::of(world()).ping();
    if (Text* t = pingText.get()) t->text = "Ping : " + std::to_string(Ping);
    // Unscaled, so the read-out keeps counting while the battle is paused; a frame of no
    // time (or a clock that went back) says nothing about the rate.
    const float frame = Time::unscaledDeltaTime();
    if (!(frame > 0) || !std::isfinite(frame)) return;
    // A running average that moves a tenth of the way to the newest frame: at 0.02 s, a frame of
    // 0.03 s gives 0.021 s, so the read-out goes from 50 to 48 instead of jumping to 33.
    deltaTime += (frame - deltaTime) * 0.1f;
    if (Text* t = fpsText.get()) t->text = "FPS  " + std::to_string(framesPerSecond());
}

// Gives 0 until a positive average exists, which avoids dividing by zero. The cap keeps the cast
// within int: an average of 1e-10 s would give 1e10, more than a 32-bit int can hold.
int GameManagerUI::framesPerSecond() const {
    if (!(deltaTime > 0)) return 0;
    const double fps = std::round(1.0 / static_cast<double>(deltaTime));
    return fps < 1e9 ? static_cast<int>(fps) : 1000000000;
}

void GameManagerUI::showTouchpads(bool on) {
    for (const Ref<GameObject>& t : Touchpads)
        if (GameObject* o = t.get()) o->setActive(on);
}

void GameManagerUI::Pause() {
    if (GameObject* p = PaussePanell.get()) p->setActive(true);
    if (GameObject* s = Settings.get()) s->setActive(false);
    Time::setTimeScale(0);
    showTouchpads(false);
}

// Swaps the pause panel for the settings panel. It stops time itself, so it also works when Pause
// was not called first.
void GameManagerUI::SettingssOn() {
    if (GameObject* s = Settings.get()) s->setActive(true);
    if (GameObject* p = PaussePanell.get()) p->setActive(false);
    showTouchpads(false);
    // Without their change events: the first slider's handler would store the other two
    // sliders' old values over their keys before they are loaded.
    if (Slider* s = slider1.get()) s->setValueWithoutNotify(kv::Settings::getFloat(key::slider.name));
    if (Slider* s = slider2.get()) s->setValueWithoutNotify(kv::Settings::getFloat(key::slider22.name));
    if (Slider* s = slider3.get()) s->setValueWithoutNotify(kv::Settings::getFloat(key::slider3.name));
    Time::setTimeScale(0);
}

// Goes straight back to the battle, not to the pause panel, which SettingssOn has already hidden.
void GameManagerUI::SettingsOFF() {
    if (GameObject* s = Settings.get()) s->setActive(false);
    Time::setTimeScale(1);
    showTouchpads(true);
}

void GameManagerUI::Ressume() {
    if (GameObject* p = PaussePanell.get()) p->setActive(false);
    if (GameObject* s = Settings.get()) s->setActive(false);
    Time::setTimeScale(1);
    showTouchpads(true);
}

// Stores all three sliders whichever one moved, so each must already show its stored value when
// this runs.
void GameManagerUI::sliderr1() {
    if (Slider* s = slider1.get()) kv::Settings::setFloat(key::slider.name, s->value());
    if (Slider* s = slider2.get()) kv::Settings::setFloat(key::slider22.name, s->value());
    if (Slider* s = slider3.get()) kv::Settings::setFloat(key::slider3.name, s->value());
}

// The stored mode picks the way out: offline loads a scene directly, online hands over to a
// coroutine that leaves the room first. Any other text, or none, does nothing.
void GameManagerUI::LeaveRoom() {
    if (leaving_) return;
    const std::string mode = kv::Settings::getString(key::Offline.name);
    const bool offline = mode == names::truth::True;
    if (!offline && mode != names::truth::FalseCapital) return;
    // Set only once the mode is accepted, so a rejected call does not block a later one, while a
    // second press cannot start leaving twice.
    leaving_ = true;
    // The battle may be paused; the next scene must not start frozen.
    Time::setTimeScale(1);
    if (offline) world().loadScene(names::scene::Map1);
    else startCoroutine(leaveRoomThenLoad(world(), names::scene::MainMenu));
}

} // namespace kv
