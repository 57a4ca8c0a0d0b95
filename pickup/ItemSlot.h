#pragma once
// A slot of the inventory grid: an item icon dropped on it snaps to the slot's picture.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"

namespace kv {

class RectTransform;

class ItemSlot : public Component, public DropHandler {
public:
    // The slot picture whose anchored position a dropped item takes.
    Ref<RectTransform> ImageRefr;

    void onDrop(PointerEventData& e) override;
};

} // namespace kv
