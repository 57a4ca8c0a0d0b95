/*
 * Turns a gun part by look input and keeps its copies on other clients in step. The derived part
 * supplies the axis, the sign and the angle to change; update clamps that angle inside camRotation
 * and apply writes it to the transform. onSerialize sends the same angles or receives them and
 * applies them.
 */
#include "combat/TurretPart.h"

#include <algorithm>

#include "battle/names.h"
#include "engine/core/Transform.h"
#include "engine/input/OnScreenInput.h"
#include "engine/settings/Settings.h"

namespace kv {

namespace {
// A sensitivity the player has not set yet (a fresh store reads it as 0, which would freeze the
// turret) keeps the part's own.
void readSlider(names::FloatKey key, float& into) {
    if (Settings::hasKey(key.name)) into = Settings::getFloat(key.name);
}
} // namespace

void TurretPart::start() {
    const Quat q = transform().localRotation();
    camRotation = {q.x, q.y, q.z, q.w};
    if (readsSliderAtStart()) readSlider(names::key::slider22, cameraSmoothingFactor);
    registerInstance();
}

void TurretPart::readSensitivity() {
    // With both flags set, or neither, no setting is read and the part keeps its current factor.
    if (camera && !weapon) readSlider(names::key::slider22, cameraSmoothingFactor);
    else if (weapon && !camera) readSlider(names::key::slider3, cameraSmoothingFactor);
}

void TurretPart::update() {
    readSensitivity();
    const float lo = std::min(lookUpMin, lookUpMax), hi = std::max(lookUpMin, lookUpMax);
    float& a = turned();
    // At 59 with an upper limit of 60, a sign of 1, an input of 3 and a factor of 1 give 62, held
    // at 60.
    a = std::clamp(a + sign() * OnScreenInput::getAxis(lookAxis()) * cameraSmoothingFactor, lo, hi);
    apply();
}

// The cast is needed because turned() returns a writable reference; here the value is only read.
float TurretPart::angle() const { return const_cast<TurretPart*>(this)->turned(); }

void TurretPart::apply() { transform().setLocalRotation(Quat::euler(camRotation.x, camRotation.y, camRotation.z)); }

void TurretPart::onSerialize(NetStream& stream, bool writing) {
    if (writing) {
        stream.send(Value(camRotation.x));
        stream.send(Value(camRotation.y));
        stream.send(Value(camRotation.z));
        return;
    }
    // All three values are taken off the stream before any is tested, in the order they were sent.
    // If one is not a float, none is applied and the part keeps its angles.
    const auto x = stream.receive().as<float>(), y = stream.receive().as<float>(), z = stream.receive().as<float>();
    if (!x || !y || !z) return;
    camRotation.x = *x;
    camRotation.y = *y;
    camRotation.z = *z;
    apply();
}

} // namespace kv
