#pragma once
// The inventory panel of the battle interface: buttons open and close it and its item
// sub-panel.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class Inventory : public Component {
    KV_OPERATIONS(Inventory)
public:
    Ref<GameObject> Inventorry;
    Ref<GameObject> ItemInventorry;
    Ref<GameObject> OpenButton;

    void OpenInventory();
    void closeInventory();
    void OpenItemInventory();
    void CloseItemInventory();
};

} // namespace kv
