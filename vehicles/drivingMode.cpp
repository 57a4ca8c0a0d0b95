/*
 * Carries a preset index between the stored setting, the dropdown and the vehicle settings.
 * awake() applies the stored index, and start() attaches the listener that sends later choices
 * through HandleInputData().
 */
#include "vehicles/drivingMode.h"

#include <string>

#include "battle/names.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Dropdown.h"
#include "engine/vehicle/VehicleSettings.h"

namespace kv {

void drivingMode::awake() {
    const std::string stored = Settings::getString(names::key::CarMode.name);
    // Comparing text with each valid index needs no parsing: an empty, malformed or out-of-range
    // value matches nothing and leaves the preset alone.
    for (int i = 0; i < VehicleSettings::BehaviorCount; ++i)
        if (stored == std::to_string(i)) {
            InitBehavior(i);
            if (Dropdown* d = DropDwon.get()) d->setValueWithoutNotify(i);
        }
}

void drivingMode::start() {
    if (Dropdown* d = DropDwon.get())
        listener_ = d->onValueChanged.addListener([ref = Ref<drivingMode>(this)](int v) {
            if (drivingMode* self = ref.get()) self->HandleInputData(v);
        });
}

void drivingMode::HandleInputData(int val) {
    // Checked before storing, so a bad index never reaches the setting.
    if (val < 0 || val >= VehicleSettings::BehaviorCount) return;
    InitBehavior(val);
    Settings::setString(names::key::CarMode.name, std::to_string(val));
}

void drivingMode::InitBehavior(int index) { VehicleSettings::setBehavior(index); }

void drivingMode::SetControll(int index) { VehicleSettings::setControllerType(index); }

} // namespace kv
