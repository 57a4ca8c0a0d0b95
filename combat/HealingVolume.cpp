#include "combat/HealingVolume.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/net/client/NetworkView.h"
#include "engine/physics/Collider.h"
#include "soldier/ThirdPersonUserControl.h"

namespace kv {

namespace {
// The soldier this client controls behind a contact, with its control component, or null.
ThirdPersonUserControl* localUser(Collider& other) {
    GameObject& s = other.gameObject();
    if (!s.compareTag(names::tag::Player)) return nullptr;
    const NetworkView* view = s.getComponent<NetworkView>();
    return !view || view->isMine() ? s.getComponent<ThirdPersonUserControl>() : nullptr;
}
} // namespace

void HealingVolume::onTriggerEnter(Collider& other) {
    ThirdPersonUserControl* u = localUser(other);
    if (!u) return;
    user = u;
    u->healthHelalTime100 = false;
    can_incrase_health = true;
}

void HealingVolume::onTriggerExit(Collider& other) {
    ThirdPersonUserControl* u = localUser(other);
    if (!u || u != user.get()) return;
    can_incrase_health = false;
}

void HealingVolume::update() {
    ThirdPersonUserControl* u = user.get();
    if (!u || !can_incrase_health) return;
    // The soldier's own components only, not its ancestors (a stretcher's vehicle).
    sendMessage(u->gameObject(), Name(names::msg::ChangeHealth), Value(1));
    u->healthHelalON = false;
}

} // namespace kv
