/*
 * Counts one soldier's contacts with an item's volumes and moves the item's button between its
 * parking place and a pick panel. The arrive and leave calls only report a change; the caller
 * keeps the soldier, hands it back as `present`, and makes the separate calls that show or hide
 * the button.
 */
#include "pickup/PickButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "pickup/PickupCommon.h"

namespace kv::pickup {

GameObject* PickButton::arrive(Collider& other, const GameObject* present, const GameObject* holder) {
    GameObject* soldier = soldierOf(other);
    if (!soldier || !controlledHere(*soldier)) return nullptr;
    // With two volumes the count runs 1, 2 on entering and 1, 0 on leaving, so leave returns true
    // only at the second exit.
    if (soldier == present && contacts_ > 0) {
        ++contacts_;
        return nullptr;
    }
    if (!parked()) return nullptr;
    if (holder && holder != soldier) return nullptr;
    contacts_ = 1;
    return soldier;
}

bool PickButton::leave(Collider& other, const GameObject* present) {
    GameObject* soldier = soldierOf(other);
    if (!soldier || soldier != present) return false;
    if (contacts_ > 1) {
        --contacts_;
        return false;
    }
    contacts_ = 0;
    return true;
}

void PickButton::show(GameObject* panel, Transform* content) {
    setActive(panel, true);
    moveInto(content);
}

void PickButton::hide(GameObject* panel, Transform* content) {
    // Parking comes first, so the child count sees only other buttons and an emptied list closes
    // the panel.
    park();
    if (panel && (!content || content->childCount() == 0)) panel->setActive(false);
}

bool PickButton::parked() const { return parking_ && parking_->childCount() > 0; }

void PickButton::park() { moveInto(parking_.get()); }

void PickButton::moveInto(Transform* slot) {
    if (button_ && slot) moveButtonInto(*button_, *slot);
}

void PickButton::removeWith(const GameObject& item) {
    if (button_ && !button_->transform().isChildOf(item.transform())) button_->scene().destroy(button_.get());
}

void pickPanelOf(GameObject& soldier, Ref<GameObject>& panel, Ref<Transform>& content) {
    Transform* p = soldier.transform().childAtPath(kPickPanelPath);
    panel = p ? &p->gameObject() : nullptr;
    content = p ? p->childAtPath(kPanelContentPath) : nullptr;
}

} // namespace kv::pickup
