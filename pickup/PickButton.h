#pragma once
// The on-screen pick button of an item lying in the world (a weapon or a crate) and the soldier
// standing at the item. An item has several volumes, each reporting the soldier's enter and
// exit: the soldier arrives with its first contact and leaves with its last. While the soldier
// is there the button shows in the soldier's pick panel; otherwise it is parked in its parking
// place. The button is the owning component's own field, read at every call, so content and
// tests may set or replace it at any time.

#include "engine/core/Handle.h"

namespace kv {

class Collider;
class GameObject;
class Transform;

namespace pickup {

class PickButton {
public:
    // `button` and `parking` are fields of the component that owns this helper and outlive it.
    PickButton(Ref<GameObject>& button, Ref<Transform>& parking) : button_(button), parking_(parking) {}
    PickButton(const PickButton&) = delete;
    PickButton& operator=(const PickButton&) = delete;

    // A volume's enter. Returns the soldier that arrives now: a soldier controlled on this
    // client, touching the item for the first time, while the button is parked and no other
    // soldier than `holder` (when set) holds the item. Null otherwise; another volume of the
    // soldier already here (`present`) only counts its contact.
    GameObject* arrive(Collider& other, const GameObject* present, const GameObject* holder);
    // A volume's exit: true when `present` leaves with it (its last contact is gone).
    bool leave(Collider& other, const GameObject* present);

    // Shows the soldier's pick panel with the button in its list (see pickPanelOf).
    void show(GameObject* panel, Transform* content);
    // Parks the button and hides the panel unless it still lists another item's button.
    void hide(GameObject* panel, Transform* content);

    bool parked() const;
    void park();
    // Moves the button under `slot` (an interface slot); nothing without either.
    void moveInto(Transform* slot);
    // The item goes: its button goes with it, wherever it is shown.
    void removeWith(const GameObject& item);

private:
    Ref<GameObject>& button_;
    Ref<Transform>& parking_;
    int contacts_ = 0;
};

// The soldier's pick panel and the list its buttons go into (each null when missing).
void pickPanelOf(GameObject& soldier, Ref<GameObject>& panel, Ref<Transform>& content);

} // namespace pickup
} // namespace kv
