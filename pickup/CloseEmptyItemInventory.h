#pragma once
// Closes the item sub-panel as soon as its list holds no items.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class Transform;

class CloseEmptyItemInventory : public Component {
public:
    // The item list, and the sub-panel to close when it is empty.
    Ref<Transform> Contant;
    Ref<GameObject> ItemInventory;

    void update() override;
};

} // namespace kv
