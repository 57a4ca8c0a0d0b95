/*
 * Draws a random colour at start and puts it on the object's material, directly or by way of a
 * network call. Without a network view, start applies the colour itself; with one, only the client
 * that owns the view sends it, and the others wait for the call. Both ways end in ChangeColour,
 * which checks the sender before it touches the material.
 */
#include "garage/ChangeColor.h"

#include <cmath>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/net/client/NetworkView.h"
#include "engine/render/Color.h"
#include "engine/render/Renderer.h"
#include "garage/VehicleAuthority.h"

namespace kv {

void ChangeColor::describe(Operations<ChangeColor>& ops) {
    ops.both(names::net::ChangeColour, &ChangeColor::ChangeColour);
}

void ChangeColor::start() {
    NetworkView* v = colourView ? colourView.get() : getComponent<NetworkView>();
    const Color c = Color::hsvToRgb(Random::range(0.0f, 1.0f), Random::range(0.0f, 1.0f), Random::range(0.0f, 1.0f));
    const Vec3 rgb{c.r, c.g, c.b};
    if (!v) {
        ChangeColour(rgb);
        return;
    }
    if (v->isMine()) v->rpc(names::net::ChangeColour, RpcTarget::AllBuffered, {rgb});
}

void ChangeColor::ChangeColour(Vec3 colour) {
    NetworkView* v = colourView ? colourView.get() : getComponent<NetworkView>();
    // The sender is checked only when there is a view; the local call from start on an object
    // without one passes straight through.
    if (v && !garage::senderActsFor(v->gameObject(), v)) {
        Log::oncePerScene(LogLevel::Warning, "ChangeColour-forged",
                          "\"ChangeColour\" from a player who neither owns nor drives the vehicle; ignored");
        return;
    }
    // The finite test comes first because clamping alone would not remove a NaN. A colour of (2,
    // NaN, 0.5) becomes (1, 0, 0.5).
    auto unit = [](float x) { return std::isfinite(x) ? std::clamp(x, 0.0f, 1.0f) : 0.0f; };
    if (auto* r = getComponent<Renderer>())
        if (auto m = r->material()) m->setColor({unit(colour.x), unit(colour.y), unit(colour.z), 1.0f});
}

} // namespace kv
