/*
 * Turns pointer events into changes of an icon's position, alpha and raycast blocking, keeping no
 * drag state of its own between calls.
 */
#include "pickup/DropDrag.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace kv {

void DropDrag::awake() {
    // References that are already set win; only empty ones are looked up.
    if (!rectTransform) rectTransform = getComponent<RectTransform>();
    if (!canvasGroup) canvasGroup = getComponent<CanvasGroup>();
    if (!canvas) canvas = gameObject().getComponentInParent<Canvas>();
}

void DropDrag::onPointerDown(PointerEventData&) {}

void DropDrag::onBeginDrag(PointerEventData&) {
    if (!canvasGroup) return;
    canvasGroup->setAlpha(kDragAlpha);
    canvasGroup->blocksRaycasts = false;
}

void DropDrag::onDrag(PointerEventData& e) {
    if (!rectTransform) return;
    // The canvas keeps its scale factor positive and finite.
    const float scale = canvas ? canvas->scaleFactor() : 1.0f;
    // At a scale factor of 2, a 10-pixel finger movement shifts the icon by 5 units.
    rectTransform->setAnchoredPosition(rectTransform->anchoredPosition() + e.delta / scale);
}

void DropDrag::onEndDrag(PointerEventData&) {
    if (!canvasGroup) return;
    // Restores full opacity, not the alpha the icon had before the drag.
    canvasGroup->setAlpha(1);
    canvasGroup->blocksRaycasts = true;
}

void DropDrag::onDrop(PointerEventData&) {}

} // namespace kv
