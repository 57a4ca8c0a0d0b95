#pragma once
// Pointer events of one world, driven by tests and bots (and later a real pointer).
//
// Each call goes to the nearest object, from the given one up through its parents, that has an
// active and enabled component implementing that handler; every such handler on that object
// receives the event, and the call returns the object (null when nobody handles it).
//
// raycast finds the interface graphics under a screen point, topmost first: active objects
// with a RectTransform whose rectangle holds the point and an enabled graphic that is a
// raycast target, skipping objects whose transparency groups (on them or above them) do not
// block raycasts and points outside an enabled Mask above them, and, for the mouse, graphics
// that only fingers hit. Later objects in the hierarchy are drawn, and hit, above earlier ones;
// canvases with a higher sortingOrder are above lower ones.

#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/core/Vec3.h"
#include "engine/ui/EventHandlers.h"

namespace kv {

class World;
class GameObject;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Vec2 screenPosition{};
    int sortingOrder = 0;
    int depth = 0; // drawing order within its canvas order
};

class EventSystem : public Subsystem {
public:
    explicit EventSystem(World& world) : world_(&world) {}
    static EventSystem& current();

    GameObject* pointerDown(GameObject& obj, Vec2 position = {});
    GameObject* pointerUp(GameObject& obj, Vec2 position = {});
    GameObject* pointerClick(GameObject& obj, Vec2 position = {});
    // Starts dragging `obj` with the pointer at `position`.
    GameObject* beginDrag(GameObject& obj, Vec2 position);
    // Moves the pointer by `delta` while dragging `obj`.
    GameObject* drag(GameObject& obj, Vec2 delta);
    GameObject* endDrag(GameObject& obj);
    // Drops `dragged` (may be null) on `target`.
    GameObject* drop(GameObject& target, GameObject* dragged);

    // `touch`: a finger's point (false for the mouse, which touch-only graphics let through).
    std::vector<RaycastResult> raycast(Vec2 screenPoint, bool touch = true) const;
    // The topmost hit, or null.
    GameObject* raycastTop(Vec2 screenPoint, bool touch = true) const;

    // A finger tap at a screen point: press, release and click on the topmost hit.
    GameObject* tap(Vec2 screenPoint);
    // A finger drag of `obj` from `from` to `to` in `steps` moves: press, begin drag, drag
    // steps, then a drop on the topmost hit under `to` (found after the drag has begun, so a
    // dragged item that stops blocking raycasts lets the slot under it receive the drop), then
    // end drag. Returns the object that handled the drop, or null.
    GameObject* dragAndDrop(GameObject& obj, Vec2 from, Vec2 to, int steps = 1);

    // The pointer's state as the last event left it.
    const PointerEventData& pointer() const { return data_; }

private:
    World* world_;
    PointerEventData data_;
};

} // namespace kv
