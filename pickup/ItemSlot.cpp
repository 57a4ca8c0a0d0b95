/*
 * Copies only the anchored position to the dropped icon; its parent stays the same, so the two
 * line up only when both share the same anchor reference.
 */
#include "pickup/ItemSlot.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace kv {

void ItemSlot::onDrop(PointerEventData& e) {
    GameObject* dragged = e.pointerDrag.get();
    if (!dragged || !ImageRefr) return;
    if (auto* rt = dragged->getComponent<RectTransform>()) rt->setAnchoredPosition(ImageRefr->anchoredPosition());
}

} // namespace kv
