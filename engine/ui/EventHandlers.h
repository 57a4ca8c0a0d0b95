#pragma once
// Pointer events of the interface, delivered by the EventSystem to components that implement
// these handler interfaces (beside kv::Component): a press, a release, a click, a drag with
// its begin and end, a drop of a dragged object, and a turn of the mouse wheel.

#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {

class GameObject;

inline constexpr int kMousePointer = -1;

struct PointerEventData {
    // Which pointer: the mouse is kMousePointer, fingers count from 0 (see EventSystem).
    int pointerId = 0;
    Vec2 position{};      // pixels from the lower-left corner of the screen
    Vec2 delta{};         // movement since the last drag event
    Vec2 pressPosition{};
    Ref<GameObject> pointerPress; // the object that received the press
    Ref<GameObject> pointerDrag;  // the object being dragged, if any
    bool dragging = false;
    int button = 0;
    Vec2 scrollDelta{}; // wheel notches, up and right positive (scroll events)
};

struct PointerDownHandler {
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& e) = 0;
};
struct PointerUpHandler {
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& e) = 0;
};
struct PointerClickHandler {
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& e) = 0;
};
struct BeginDragHandler {
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& e) = 0;
};
struct DragHandler {
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEventData& e) = 0;
};
struct EndDragHandler {
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& e) = 0;
};
struct ScrollHandler {
    virtual ~ScrollHandler() = default;
    virtual void onScroll(PointerEventData& e) = 0;
};
struct DropHandler {
    virtual ~DropHandler() = default;
    // e.pointerDrag is the dragged object (empty when nothing is dragged).
    virtual void onDrop(PointerEventData& e) = 0;
};

} // namespace kv
