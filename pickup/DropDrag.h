#pragma once
// An item icon of the inventory that a finger drags. While dragged it is faint and lets
// pointer hits through, so the slot under the finger receives the drop; it moves by the
// finger's movement in canvas units (screen pixels divided by the canvas's scale factor).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"

namespace kv {

class Canvas;
class CanvasGroup;
class RectTransform;

class DropDrag : public Component,
                 public PointerDownHandler,
                 public BeginDragHandler,
                 public DragHandler,
                 public EndDragHandler,
                 public DropHandler {
public:
    // The interface canvas (the nearest one above when unset).
    Ref<Canvas> canvas;
    Ref<RectTransform> rectTransform;
    Ref<CanvasGroup> canvasGroup;

    // Transparency while dragged.
    static constexpr float kDragAlpha = 0.6f;

    void awake() override;
    void onPointerDown(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    // Another item dropped on this one stays where it was let go.
    void onDrop(PointerEventData& e) override;
};

} // namespace kv
