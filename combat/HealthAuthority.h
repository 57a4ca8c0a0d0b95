#pragma once
// Who makes the creations and removals that a death or an explosion causes, so that one event
// gives one effect on every client.
//
// Every client runs the hits on its own copy of an object, so every copy would repeat a
// networked creation or removal. Only the copy whose network view this client owns makes
// them; the others receive the owner's. An object without a network view is local on every
// client (each client has its own), so each client acts for its own copy, locally.

#include <initializer_list>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

class GameObject;
class Scene;
struct Template;

namespace combat {

// Offline, outside a room, for an object without a network view, or for one whose view this
// client owns.
bool actsForRoom(const GameObject& obj);
// True when `obj` is a networked copy (it has a view with an id) and this client is in a room.
bool isNetworkedCopy(const GameObject& obj);

// A plain local creation, from the template's pool when the scene pools it (poolSpawns);
// null for an empty template.
GameObject* spawnLocal(const Template* t, const Vec3& pos, const Quat& rot);
// Offline (or for a local object) a local creation; online, the owner's networked copy by the
// template's name, and nothing on the other clients. Null when nothing was created here. Pooled
// as spawnLocal is, on every client whose scene pools the template.
GameObject* spawnShared(const Template* t, const Vec3& pos, const Quat& rot, const GameObject& cause, bool offline);
// Offline (or for a local object) a local removal; online the owner's removal across the
// network, and nothing on the other clients (the owner's removal reaches them).
void removeShared(GameObject& obj, bool offline);
// What a component spawns over and over (explosions, fragments) comes from pools in its scene:
// each removed one waits for the next use instead of a new tree being built.
void poolSpawns(Scene& scene, std::initializer_list<const Template*> templates);

} // namespace combat
} // namespace kv
