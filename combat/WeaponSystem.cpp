/*
 * Turns number buttons and scroll input into an index and passes it to SetActiveWeapon, which
 * checks it and swaps the active object. Start takes the same path, so a bad starting index is
 * reported too.
 */
#include "combat/WeaponSystem.h"

#include <array>

#include "battle/names.h"
#include "combat/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/input/DeviceInput.h"

namespace kv {

namespace {
constexpr const char* kNoSuchWeapon =
    "Tried to switch to a weapon that does not exist.  Make sure you have all the correct weapons in your weapons array.";
const Name kOnWeaponsSwitch(names::msg::OnWeaponsSwitch);
const Name kScrollWheel(names::input::MouseScrollWheel);
const std::array<Name, 9> kNumberButtons = [] {
    std::array<Name, 9> out;
    for (int n = 1; n <= 9; ++n) out[static_cast<std::size_t>(n - 1)] = Name(names::input::weaponNumber(n));
    return out;
}();
} // namespace

void WeaponSystem::start() {
    weaponIndex = startingWeaponIndex;
    SetActiveWeapon(weaponIndex);
}

void WeaponSystem::update() {
    // Button 1 selects index 0. A button beyond the end of the list reaches the warning in
    // SetActiveWeapon.
    for (std::size_t i = 0; i < kNumberButtons.size(); ++i)
        if (DeviceInput::getButtonDown(kNumberButtons[i])) SetActiveWeapon(static_cast<int>(i));
    const float scroll = DeviceInput::getAxis(kScrollWheel);
    if (scroll > 0) NextWeapon();
    else if (scroll < 0) PreviousWeapon();
}

void WeaponSystem::NextWeapon() {
    const int count = static_cast<int>(weapons.size());
    if (count == 0) return;
    // Wraps at the end: with three weapons, index 2 goes to 0. PreviousWeapon takes 0 back to 2.
    SetActiveWeapon(weaponIndex + 1 < count ? weaponIndex + 1 : 0);
}

void WeaponSystem::PreviousWeapon() {
    const int count = static_cast<int>(weapons.size());
    if (count == 0) return;
    SetActiveWeapon(weaponIndex - 1 >= 0 ? weaponIndex - 1 : count - 1);
}

void WeaponSystem::SetActiveWeapon(int index) {
    if (index < 0 || index >= static_cast<int>(weapons.size())) {
        Log::warning(kNoSuchWeapon);
        return;
    }
    // Sent after the index check but before any change, so receivers still see the old weaponIndex
    // and active object.
    sendMessageUpwards(gameObject(), kOnWeaponsSwitch);
    weaponIndex = index;
    GameObject* chosen = weapons[static_cast<std::size_t>(index)].get();
    if (chosen)
        if (Weapon* w = chosen->getComponent<Weapon>()) w->StopBeam();
    // The chosen weapon is switched off with the rest and then on again, even if it was already
    // active. An empty chosen slot leaves all of them off.
    for (auto& w : weapons)
        if (GameObject* o = w.get()) o->setActive(false);
    if (chosen) chosen->setActive(true);
}

} // namespace kv
