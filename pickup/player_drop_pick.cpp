/*
 * Lends one item button to the pick panel of the locally controlled soldier who enters the volume,
 * and takes it back on leaving. soldier_ ties the two trigger calls together, so an exit by anyone
 * else changes nothing.
 */
#include "pickup/player_drop_pick.h"

#include "engine/core/GameObject.h"
#include "pickup/PickButton.h"
#include "pickup/PickupCommon.h"

namespace kv {

void player_drop_pick::start() {
    Uicontroller = pickup::uiControll();
    if (!OriginalParent && UiPickItems) OriginalParent = UiPickItems->transform().parent();
}

void player_drop_pick::onTriggerEnter(Collider& other) {
    GameObject* soldier = pickup::soldierOf(other);
    if (!soldier || !pickup::controlledHere(*soldier)) return;
    pickup::pickPanelOf(*soldier, Uicanves, Content);
    if (!Uicanves) return;
    soldier_ = soldier;
    Uicanves->setActive(true);
    if (UiPickItems && Content) pickup::moveButtonInto(*UiPickItems, *Content);
}

void player_drop_pick::onTriggerExit(Collider& other) {
    GameObject* soldier = pickup::soldierOf(other);
    if (!soldier || soldier != soldier_.get()) return;
    if (UiPickItems && OriginalParent) pickup::moveButtonInto(*UiPickItems, *OriginalParent);
    // The panel stays up while its list still holds a button, such as one from another item.
    if (Uicanves && (!Content || Content->childCount() == 0)) Uicanves->setActive(false);
    soldier_ = nullptr;
}

} // namespace kv
