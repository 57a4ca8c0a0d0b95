/*
 * Turns a press on a vehicle button into stored settings and a matching display. Each operation
 * reaches choose with a fixed table row; choose updates the weapon buttons, the stored weapon, the
 * stored vehicle and the mark. On start the stored vehicle name is looked up in the same table.
 * The button lists are matched to the table by position, so their order must agree with its rows
 * and mask bits.
 */
#include "garage/CarPicker.h"

#include <string>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/settings/Settings.h"
#include "garage/CheckMark.h"

namespace kv {

void CarPicker::describe(Operations<CarPicker>& ops) {
    [&]<int... R>(std::integer_sequence<int, R...>) {
        (ops.message(garage::kPickableCars[R].operation, &CarPicker::chooseOp<R>), ...);
    }(std::make_integer_sequence<int, 8>{});
}

void CarPicker::showWeapons(int row) {
    const unsigned fits = garage::kPickableCars[row].weapons;
    // Bit i of the mask decides button i: 0b00001011 shows buttons 0, 1 and 3. The test i < 32
    // comes first because shifting a 32-bit value by 32 or more is undefined; later buttons are
    // hidden.
    for (std::size_t i = 0; i < WeaponsButtons.size(); ++i)
        if (GameObject* b = WeaponsButtons[i].get()) b->setActive(i < 32 && (fits >> i & 1u));
}

void CarPicker::placeMark(int row) {
    Transform* button = row < static_cast<int>(Carsbuttons.size()) ? Carsbuttons[static_cast<std::size_t>(row)].get()
                                                                   : nullptr;
    placeCheckMark(CheckMark.get(), CheckMarksRT.get(), button, {0, 0}, {-90, -60});
}

void CarPicker::choose(int row) {
    if (row < 0 || row >= 8) return;
    const garage::PickableCar& car = garage::kPickableCars[row];
    showWeapons(row);
    // With no stored weapon nothing is written here; the default only replaces a stored name that
    // matches no fitting button.
    if (Settings::hasKey(names::key::HeavyGun.name)) {
        const std::string gun = Settings::getString(names::key::HeavyGun.name);
        bool fits = false;
        for (std::size_t i = 0; i < WeaponsButtons.size() && i < 32; ++i)
            if ((car.weapons >> i & 1u) && WeaponsButtons[i] && WeaponsButtons[i]->name() == gun) fits = true;
        if (!fits) Settings::setString(names::key::HeavyGun.name, car.defaultGun);
    }
    Settings::setString(names::key::CarModel.name, car.carModel);
    placeMark(row);
}

void CarPicker::start() {
    const bool stored = Settings::hasKey(names::key::CarModel.name);
    const std::string model = Settings::getString(names::key::CarModel.name);
    // A missing key counts as the first vehicle and goes through choose, so the setting exists
    // afterwards.
    if (!stored || model == garage::kPickableCars[0].carModel) {
        choose(0);
        return;
    }
    if (model == garage::kPickableCars[1].carModel) {
        choose(1);
        return;
    }
    // The other vehicles come back as they were left: buttons and mark only, the stored
    // weapon untouched even when it does not fit.
    for (int row = 2; row < 8; ++row)
        if (model == garage::kPickableCars[row].carModel) {
            showWeapons(row);
            placeMark(row);
        }
}

} // namespace kv
