#include "combat/TurretPart.h"

#include <algorithm>

#include "battle/names.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"
#include "engine/settings/Settings.h"

namespace kv {

void TurretPart::start() {
    const Quat q = transform().localRotation();
    camRotation = {q.x, q.y, q.z, q.w};
    if (readsSliderAtStart()) cameraSmoothingFactor = Settings::getFloat(names::key::slider22.name);
    registerInstance();
}

void TurretPart::readSensitivity() {
    if (camera && !weapon) cameraSmoothingFactor = Settings::getFloat(names::key::slider22.name);
    else if (weapon && !camera) cameraSmoothingFactor = Settings::getFloat(names::key::slider3.name);
}

void TurretPart::update() {
    readSensitivity();
    const float lo = std::min(lookUpMin, lookUpMax), hi = std::max(lookUpMin, lookUpMax);
    float& a = turned();
    a = std::clamp(a + sign() * OnScreenInput::getAxis(lookAxis()) * cameraSmoothingFactor, lo, hi);
    apply();
}

float TurretPart::angle() const { return const_cast<TurretPart*>(this)->turned(); }

void TurretPart::apply() { transform().setLocalRotation(Quat::euler(camRotation.x, camRotation.y, camRotation.z)); }

void TurretPart::onSerialize(NetStream& stream, bool writing) {
    if (writing) {
        stream.send(Value(camRotation.x));
        stream.send(Value(camRotation.y));
        stream.send(Value(camRotation.z));
        return;
    }
    const auto x = stream.receive().as<float>(), y = stream.receive().as<float>(), z = stream.receive().as<float>();
    if (!x || !y || !z) return;
    camRotation.x = *x;
    camRotation.y = *y;
    camRotation.z = *z;
    apply();
}

} // namespace kv
