/*
 * Steps a small state machine through the pause menu, one stage per call at most, by finding
 * widgets by name in the current scene and operating them. The caller runs beforeFrame each frame
 * and holds back while it returns true. Stage and next step time persist between calls; once the
 * stage is Done, nothing restarts it. The ping and fps read-outs are independent of that state.
 */
#include "app/BotPauseMenu.h"

#include "battle/GameManagerUI.h"
#include "content/HudContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Slider.h"

namespace kv::app {

namespace {

// A player's pause between presses, real seconds.
constexpr double kStep = 0.5;

template <class T>
T* widget(World& w, const char* name) {
    GameObject* o = w.scene().find(name);
    return o ? o->getComponent<T>() : nullptr;
}

// False if the button is missing, can't be operated or its click fails, so callers advance only on
// a press that took effect.
bool press(World& w, const char* name) {
    Button* b = widget<Button>(w, name);
    return b && b->canBeOperated() && b->click();
}

} // namespace

bool BotPauseMenu::beforeFrame(World& w) {
    namespace hud = content::hud;
    const double now = w.time().unscaledTime;
    if (stage_ == Stage::Done) return false;
    // Still true between steps, so the caller keeps waiting.
    if (now < stepAt_) return true;
    switch (stage_) {
        case Stage::Waiting:
            // A scene without the menu: nothing to visit.
            if (!press(w, hud::kPauseButton)) {
                stage_ = Stage::Done;
                return false;
            }
            stage_ = Stage::Paused;
            break;
        case Stage::Paused:
            // A failed press leaves the stage as it is, and the next try comes kStep later.
            if (press(w, hud::kSettingsButton)) stage_ = Stage::Settings;
            break;
        case Stage::Settings: {
            // The look a little quicker, and the next quality level round.
            if (Slider* look = widget<Slider>(w, hud::kLookSlider)) {
                // A look value of 2 asks for 3.5; the value is then read back from the slider.
                look->setValue(look->value() * 1.5f + 0.5f);
                look_ = look->value();
            }
            if (Dropdown* q = widget<Dropdown>(w, hud::kQualityDropdown)) {
                // Wraps round: with three options, index 2 goes to 0.
                q->select((q->value() + 1) % static_cast<int>(q->options.size()));
                quality_ = Settings::getString("GameQuality");
            }
            stage_ = Stage::Chosen;
            break;
        }
        case Stage::Chosen:
            // Back in the battle; the caller goes on in this very frame.
            if (press(w, hud::kSettingsBackButton)) ++visits_;
            // Ends the visit even if the back press failed; only visits_ tells the difference.
            stage_ = Stage::Done;
            return false;
        case Stage::Done:
            break;
    }
    stepAt_ = now + kStep;
    return stage_ != Stage::Done;
}

std::string BotPauseMenu::ping(World& w) {
    GameManagerUI* m = w.scene().findObjectOfType<GameManagerUI>();
    return m ? std::to_string(m->Ping) : "-";
}

std::string BotPauseMenu::fps(World& w) {
    GameManagerUI* m = w.scene().findObjectOfType<GameManagerUI>();
    // A rate of zero also shows as "-".
    return m && m->framesPerSecond() > 0 ? std::to_string(m->framesPerSecond()) : "-";
}

} // namespace kv::app
