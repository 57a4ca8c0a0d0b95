/*
 * Keeps three things in step: the dropdown, the engine's quality level and the stored name. The
 * position in kLevels serves as the level number for all of them. Waking restores the stored
 * choice; after start, a change in the dropdown goes to HandleInputData, which applies the level
 * and stores its name.
 */
#include "battle/GameQuality.h"

#include <array>
#include <string>

#include "battle/names.h"
#include "engine/render/QualitySettings.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Dropdown.h"

namespace kv {

namespace {
// The stored name of each quality level, by level.
constexpr std::array<const char*, 3> kLevels{"Low", "Medium", "High"};
} // namespace

void GameQuality::describe(Operations<GameQuality>& ops) {
    ops.message("HandleInputData", &GameQuality::HandleInputData);
}

void GameQuality::awake() {
    const std::string stored = Settings::getString(names::key::GameQuality.name);
    for (int level = 0; level < static_cast<int>(kLevels.size()); ++level)
        if (stored == kLevels[static_cast<std::size_t>(level)]) {
            // Set without notifying, so showing the stored level is not taken for a new choice by
            // the player.
            if (Dropdown* d = DropDwonQuality.get()) d->setValueWithoutNotify(level);
            // Shown and in force: a restart keeps the quality the player chose.
            QualitySettings::setQualityLevel(level);
        }
}

void GameQuality::start() {
    // The listener holds a Ref instead of a bare this, so a change arriving after the component is
    // gone does nothing.
    if (Dropdown* d = DropDwonQuality.get())
        d->onValueChanged.addListener([ref = Ref<GameQuality>(this)](int v) {
            if (GameQuality* self = ref.get()) self->HandleInputData(v);
        });
}

void GameQuality::HandleInputData(int val) {
    // A value of 2 stores "High"; -1 or 3 returns here and leaves both the level and the stored
    // name alone.
    if (val < 0 || val >= static_cast<int>(kLevels.size())) return;
    QualitySettings::setQualityLevel(val);
    Settings::setString(names::key::GameQuality.name, kLevels[static_cast<std::size_t>(val)]);
}

} // namespace kv
