#pragma once
// What the carried-weapon and crate components share: finding the soldier behind a contact or
// a network message, telling a lying item from a carried one, placing an item on a mount, and
// the interface slots the pickups move their buttons between.

#include <string_view>

#include "engine/core/Quat.h"

namespace kv {

class Animator;
class BoxCollider;
class Collider;
class GameObject;
class NetworkView;
class Scene;
class Transform;

namespace pickup {

// Child paths under the object tagged "UiControll".
inline constexpr std::string_view kAmmoSlotPath = "10/0/0/0/0";
inline constexpr std::string_view kWeaponSlot1Path = "10/1/0/0/0";
inline constexpr std::string_view kWeaponSlot2Path = "10/2/0/0/0";
inline constexpr std::string_view kOnePath = "1/13";
inline constexpr std::string_view kTwoPath = "1/14";
// The scope picture, beside the weapon slots.
inline constexpr std::string_view kScopeImagePath = "10/3";
// Child paths under the soldier.
inline constexpr std::string_view kAimCameraPath = "0";
inline constexpr std::string_view kThirdPersonCameraPath = "2";
inline constexpr std::string_view kPickPanelPath = "3/3";
inline constexpr std::string_view kCarryPointPath = "5/2/1";
// Under the pick panel: the list its buttons go into.
inline constexpr std::string_view kPanelContentPath = "0/0/0/0";

// Items sit on a mount turned half round.
inline Quat mountRotation() { return Quat::euler(0, 180, 0); }

// The soldier a contact belongs to: the collider's object when it is tagged "Player"; null for
// anything else.
GameObject* soldierOf(Collider& other);
// Offline, or online when this client controls the soldier's view: only such a soldier's walk
// and buttons act on pickups here.
bool controlledHere(const GameObject& soldier);
// While a network message is delivered online: the soldier whose view the sender controls;
// null when no message is being delivered (a direct call) or the sender has no soldier here.
GameObject* soldierOfSender(Scene& scene);
// Whether a network operation is running for a message from another client (as opposed to a
// direct call or this client's own message to all).
bool deliveringNetworkMessage(Scene& scene);
// The soldier a network operation acts for: the sender's soldier while a message from another
// client is delivered, else `local` (the soldier at the item on this client).
GameObject* actingSoldier(Scene& scene, GameObject* local);
// Sends `op` to every client through `view` and returns true; false when the caller must run
// it here directly (offline, or an item without a view).
bool sendToAll(NetworkView* view, bool offline, const char* op);
// The soldier an item hangs under (a mount somewhere below the soldier), or null when it lies
// in the world.
GameObject* carrierOf(const GameObject& item);

// Sends a take (a pick of an item) to every client, this one included, in the server's order;
// false when the caller must run it here directly (offline, or an item without a view).
bool sendTake(NetworkView* view, bool offline, const char* op);
// Two players taking one item at nearly the same moment: the takes reach every client in the
// server's order, so the first holds everywhere and a later take of a held item is refused.
bool winsContest(const GameObject& contender, const GameObject& holder, double heldSince, Scene& scene);
double now(Scene& scene);

// Makes `item` a child of `mount` at the mount's position, turned half round.
void placeOnMount(GameObject& item, Transform& mount);
// Moves an interface button under `parent`, at its origin, unscaled and unrotated.
void moveButtonInto(GameObject& button, Transform& parent);

// The item's own solid box collider (its body's shape), not its pick trigger.
BoxCollider* solidBox(GameObject& item);
// The object tagged "UiControll" and a child of it; null when missing.
GameObject* uiControll();
Transform* uiSlot(std::string_view path);
// The soldier's animator (on the soldier or below it).
Animator* animatorOf(GameObject& soldier);
// Sets a layer weight when there is an animator.
void setLayerWeight(Animator* animator, int layer, float weight);
void setActive(GameObject* obj, bool on);

// The pitch of the soldier's look component on a camera object or below it (0 without one),
// and setting it: an aim that starts where the third-person view looked keeps the view steady.
float lookAngle(GameObject* camera);
void setLookAngle(GameObject* camera, float degrees);

} // namespace pickup
} // namespace kv
