/*
 * Switches a weapon's renderers on and off, either directly or through network messages. The named
 * messages enter at renderActive and renderDeactive, pass through send and arrive at renderon and
 * renderOff, which check the sender before show changes anything. The renderers' own enabled flags
 * are the only record of the state, and tellJoiner reads them back through hidden.
 */
#include "combat/Rnder_weapon.h"

#include <string>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/net/client/NetworkView.h"
#include "engine/render/Renderer.h"

namespace kv {

void Rnder_weapon::describe(Operations<Rnder_weapon>& ops) {
    ops.message(names::msg::renderActive, &Rnder_weapon::renderActive);
    ops.message(names::msg::renderDeactive, &Rnder_weapon::renderDeactive);
    ops.network(names::net::renderon, &Rnder_weapon::renderon);
    ops.network(names::net::renderOff, &Rnder_weapon::renderOff);
}

void Rnder_weapon::awake() {
    names::readOffline(Offline);
    if (weaponsRender.empty())
        for (Renderer* r : gameObject().getComponentsInChildren<Renderer>(true)) weaponsRender.emplace_back(r);
}

// Offline or without a view the method runs at once. Online nothing is changed here: this client's
// copy is switched by the same message as the others.
void Rnder_weapon::send(const char* op, void (Rnder_weapon::*local)()) {
    NetworkView* view = getComponent<NetworkView>();
    if (Offline || !view) (this->*local)();
    else view->rpc(op, RpcTarget::All);
}

void Rnder_weapon::renderActive() { send(names::net::renderon, &Rnder_weapon::renderon); }
void Rnder_weapon::renderDeactive() { send(names::net::renderOff, &Rnder_weapon::renderOff); }

bool Rnder_weapon::fromOwner(const char* op) const {
    const NetworkView* view = getComponent<NetworkView>();
    // Without a view there is no owner to compare with, so the direct call from send passes.
    if (!view || view->senderIsOwner()) return true;
    Log::once(LogLevel::Warning, std::string("rnder-weapon-not-owner-") + op,
              std::string("\"") + op + "\" for '" + gameObject().name() +
                  "' from a player who does not carry it; ignored");
    return false;
}

void Rnder_weapon::renderon() {
    if (fromOwner(names::net::renderon)) show(true);
}

void Rnder_weapon::renderOff() {
    if (fromOwner(names::net::renderOff)) show(false);
}

// One disabled renderer is enough to count as hidden. Handles whose renderer is gone are skipped,
// and an empty list counts as shown.
bool Rnder_weapon::hidden() const {
    for (const Ref<Renderer>& r : weaponsRender)
        if (const Renderer* renderer = r.get(); renderer && !renderer->enabled()) return true;
    return false;
}

void Rnder_weapon::tellJoiner() {
    NetworkView* view = getComponent<NetworkView>();
    // Only the hidden state is sent. Clients that had already hidden the weapon receive it too,
    // and disabling their renderers again changes nothing.
    if (!Offline && view && view->isMine() && hidden()) view->rpc(names::net::renderOff, RpcTarget::Others);
}

void Rnder_weapon::show(bool on) {
    for (const Ref<Renderer>& r : weaponsRender)
        if (Renderer* renderer = r.get()) renderer->setEnabled(on);
}

} // namespace kv
