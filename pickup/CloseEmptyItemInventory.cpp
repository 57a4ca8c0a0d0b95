/*
 * Polls the list's child count each frame and hides the panel at zero; nothing here shows it
 * again.
 */
#include "pickup/CloseEmptyItemInventory.h"

#include "engine/core/GameObject.h"

namespace kv {

void CloseEmptyItemInventory::update() {
    if (Contant && Contant->childCount() == 0 && ItemInventory) ItemInventory->setActive(false);
}

} // namespace kv
