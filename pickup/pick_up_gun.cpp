/*
 * Shows one child of its object at a time and keeps `index` on it. start() collects the children
 * and brings back the stored choice, and the buttons move it through show(). Only ConfirmButton
 * writes the setting, so browsing alone leaves the stored choice as it was.
 */
#include "pickup/pick_up_gun.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"

namespace kv {

void pick_up_gun::describe(Operations<pick_up_gun>& ops) {
    ops.message("one", &pick_up_gun::one);
    ops.message("two", &pick_up_gun::two);
    ops.message("three", &pick_up_gun::three);
    ops.message("four", &pick_up_gun::four);
    ops.message("five", &pick_up_gun::five);
    ops.message("ConfirmButton", &pick_up_gun::ConfirmButton);
}

void pick_up_gun::start() {
    guns.clear();
    for (Transform* c : transform().children()) guns.emplace_back(&c->gameObject());
    for (auto& g : guns) g->setActive(false);
    index = Settings::getInt(names::key::GUNNBBSelected.name);
    // The stored number can outlast the page it came from: with three children, a stored 4 becomes
    // 0.
    if (index < 0 || index >= static_cast<int>(guns.size())) {
        if (!guns.empty())
            Log::once(LogLevel::Warning, "pick_up_gun-index",
                      "the stored carried gun " + std::to_string(index) + " is not on this page; showing the first");
        index = 0;
    }
    if (!guns.empty() && guns[static_cast<std::size_t>(index)]) guns[static_cast<std::size_t>(index)]->setActive(true);
}

// A button past the last child shows the first one.
void pick_up_gun::show(int i) {
    // On an empty page there is nothing to index, and `index` stays as it is.
    if (guns.empty()) return;
    if (index >= 0 && index < static_cast<int>(guns.size()) && guns[static_cast<std::size_t>(index)])
        guns[static_cast<std::size_t>(index)]->setActive(false);
    // With three children `five` passes 4, which is not below 3, so child 0 shows.
    index = i < static_cast<int>(guns.size()) ? i : 0;
    if (auto& g = guns[static_cast<std::size_t>(index)]) g->setActive(true);
}

void pick_up_gun::one() { show(0); }
void pick_up_gun::two() { show(1); }
void pick_up_gun::three() { show(2); }
void pick_up_gun::four() { show(3); }
void pick_up_gun::five() { show(4); }

void pick_up_gun::ConfirmButton() { Settings::setInt(names::key::GUNNBBSelected.name, index); }

} // namespace kv
