/*
 * Draws the button on each GUI pass; a press clears the settings at once.
 */
#include "hud/de.h"

#include "engine/settings/Settings.h"
#include "engine/ui/Gui.h"

namespace kv {

void de::onGUI() {
    if (Gui::button(kButton, kLabel)) Settings::deleteAll();
}

} // namespace kv
