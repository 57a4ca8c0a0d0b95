/*
 * Closes the listed panels first, so a chosen panel that is also listed ends open; null only
 * closes them.
 */
#include "hud/ui.h"

#include "engine/core/GameObject.h"

namespace kv {

void ui::describe(Operations<ui>& ops) { ops.message("openPanel", &ui::openPanel); }

void ui::openPanel(GameObject* selectPanel) {
    for (const Ref<GameObject>& p : optionPanels)
        if (GameObject* o = p.get()) o->setActive(false);
    if (selectPanel) selectPanel->setActive(true);
}

} // namespace kv
