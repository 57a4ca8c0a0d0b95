/*
 * Drives garage panels by switching objects active or inactive. ShowHidePanel takes its start
 * state and pause behaviour from its spec, close_open follows its argument, and CarSelector shows
 * one of two vehicles and loads a scene on Confirm. Unset object references are skipped
 * throughout.
 */
#include "garage/ShowHidePanel.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/input/DeviceInput.h"

namespace kv {

void ShowHidePanel::start() {
    if (sr) sr->setActive(spec_->startShows);
}

void ShowHidePanel::update() {
    if (!spec_->pauseKeys) return;
    if (DeviceInput::getKeyDown(KeyCode::N)) {
        // Time stops even when no panel is set.
        Time::setTimeScale(0);
        if (sr) sr->setActive(true);
    }
    if (DeviceInput::getKeyDown(KeyCode::R) && sr) sr->setActive(false);
}

void ShowHidePanel::show() {
    if (sr) sr->setActive(true);
}

void ShowHidePanel::hide() {
    // Only a pauseKeys panel sets the time scale back, so hiding another panel can't restart a
    // stopped game.
    if (spec_->pauseKeys) Time::setTimeScale(1);
    if (sr) sr->setActive(false);
}

void close_open::describe(Operations<close_open>& ops) { ops.message("openclose", &close_open::openclose); }

void close_open::openclose(bool open) {
    if (OPEN_CLOSE) OPEN_CLOSE->setActive(open);
}

void CarSelector::describe(Operations<CarSelector>& ops) {
    ops.message("loadSr", &CarSelector::loadSr);
    ops.message("loadtf", &CarSelector::loadtf);
    ops.message("ConfirmButton", &CarSelector::ConfirmButton);
}

void CarSelector::loadSr() {
    if (sr) sr->setActive(true);
    if (tf) tf->setActive(false);
    carSelected = 1;
}

void CarSelector::loadtf() {
    if (sr) sr->setActive(false);
    if (tf) tf->setActive(true);
    carSelected = 2;
}

// A false result from loadScene is logged as a missing scene.
void CarSelector::ConfirmButton() {
    if (!world().loadScene(names::scene::testOneCar))
        Log::warning(std::string("CarSelector: there is no scene \"") + names::scene::testOneCar + "\"");
}

} // namespace kv
