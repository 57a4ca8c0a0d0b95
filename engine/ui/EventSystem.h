#pragma once
// Pointer events of one world, from the window's mouse and fingers, tests and bots.
//
// Every pointer has its own event data (press target, drag target, position, delta): the mouse
// is kMousePointer, fingers count from 0, and the calls that name no pointer act on pointer 0
// (the first finger). Several pointers may be down at once, each on its own control: a stick
// held by one finger, the fire button by a second and the look pad dragged by a third.
//
// Each call goes to the nearest object, from the given one up through its parents, that has an
// active and enabled component implementing that handler; every such handler on that object
// receives the event, and the call returns the object (null when nobody handles it).
//
// raycast finds the interface graphics under a screen point, topmost first: active objects
// with a RectTransform whose rectangle holds the point and an enabled graphic that is a
// raycast target, skipping objects whose transparency groups (on them or above them) do not
// block raycasts and points outside an enabled RectMask above them, and, for the mouse, graphics
// that only fingers hit. Later objects in the hierarchy are drawn, and hit, above earlier ones;
// canvases with a higher sortingOrder are above lower ones.

#include <map>
#include <vector>

#include "engine/core/Handle.h"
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

    GameObject* pointerDown(GameObject& obj, Vec2 position = {}, int pointerId = 0);
    GameObject* pointerUp(GameObject& obj, Vec2 position = {}, int pointerId = 0);
    GameObject* pointerClick(GameObject& obj, Vec2 position = {}, int pointerId = 0);
    // Starts dragging `obj` with the pointer at `position`.
    GameObject* beginDrag(GameObject& obj, Vec2 position, int pointerId = 0);
    // Moves the pointer by `delta` while dragging `obj`.
    GameObject* drag(GameObject& obj, Vec2 delta, int pointerId = 0);
    GameObject* endDrag(GameObject& obj, int pointerId = 0);
    // Drops `dragged` (may be null) on `target`.
    GameObject* drop(GameObject& target, GameObject* dragged, int pointerId = 0);

    // The mouse wheel turned by `notches` over a screen point: the topmost hit under it, or
    // the nearest of its parents that takes wheel turns, gets them. Returns that object.
    GameObject* scroll(Vec2 screenPoint, Vec2 notches, bool touch = false);

    // A device pointer's life, as the window reports it; each pointer is raycast on its own and
    // its events go to what it pressed, whatever the other pointers do.
    //  - press: the topmost hit under the point (finger or mouse, see raycast) takes the press;
    //    returns it (null on empty screen). A press of a pointer already down first cancels
    //    the old one (its lift was lost).
    //  - move: past kDragThreshold pixels from the press point the pressed object begins a
    //    drag (when one of its handlers takes it), which then follows the pointer.
    //  - release: a drag drops on the topmost hit under the point and ends; the pressed object
    //    gets its release, and a click when no drag ran and it is still under the pointer.
    //  - cancel: the system took the pointer away (the window lost focus): the drag ends and
    //    the pressed object gets its release, with no drop and no click.
    static constexpr float kDragThreshold = 4;
    GameObject* press(int pointerId, Vec2 screenPoint, bool touch = true);
    void move(int pointerId, Vec2 screenPoint);
    void release(int pointerId, Vec2 screenPoint);
    void cancel(int pointerId);
    void cancelAll();
    bool isDown(int pointerId) const;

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

    // A pointer's state as its last event left it (empty data for a pointer never used).
    const PointerEventData& pointer(int pointerId = 0) const;

private:
    struct Pointer {
        PointerEventData data;
        Ref<GameObject> pressed; // what the device press landed on
        bool down = false;
        bool touch = true;
        bool dragTried = false;
    };
    Pointer& slot(int pointerId);

    World* world_;
    // A map keeps each pointer's data in place while handlers start events of other pointers.
    std::map<int, Pointer> pointers_;
};

} // namespace kv
