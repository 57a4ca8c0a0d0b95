/*
 * Answers four named messages by switching the panel, its open button and the item sub-panel on or
 * off.
 */
#include "pickup/Inventory.h"

#include "pickup/PickupCommon.h"

namespace kv {

void Inventory::describe(Operations<Inventory>& ops) {
    ops.message("OpenInventory", &Inventory::OpenInventory);
    ops.message("closeInventory", &Inventory::closeInventory);
    ops.message("OpenItemInventory", &Inventory::OpenItemInventory);
    ops.message("CloseItemInventory", &Inventory::CloseItemInventory);
}

void Inventory::OpenInventory() {
    pickup::setActive(Inventorry.get(), true);
    pickup::setActive(OpenButton.get(), false);
}

void Inventory::closeInventory() {
    // The sub-panel's own active flag is left alone, so closing the panel does not reset it.
    pickup::setActive(Inventorry.get(), false);
    pickup::setActive(OpenButton.get(), true);
}

// Changes neither the main panel nor the open button.
void Inventory::OpenItemInventory() { pickup::setActive(ItemInventorry.get(), true); }

void Inventory::CloseItemInventory() { pickup::setActive(ItemInventorry.get(), false); }

} // namespace kv
