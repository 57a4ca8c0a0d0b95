/*
 * Sorts creations and removals into three cases: local for an object that is offline or not
 * networked, across the room for a copy this client owns, and nothing for a copy owned elsewhere.
 * The spawn and removal functions share the isNetworkedCopy test, so an effect and the removal of
 * its cause follow the same rule.
 */
#include "combat/HealthAuthority.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"

namespace kv::combat {

namespace {
const NetworkView* viewOf(const GameObject& obj) {
    const NetworkView* v = obj.getComponent<NetworkView>();
    // A view whose id is still 0 counts as no view, so its object is treated as local.
    return v && v->viewId != 0 ? v : nullptr;
}
bool inRoom(const GameObject& obj) { return RoomClient::of(obj.scene().world()).inRoom(); }
} // namespace

bool isNetworkedCopy(const GameObject& obj) { return inRoom(obj) && viewOf(obj) != nullptr; }

bool actsForRoom(const GameObject& obj) {
    if (!isNetworkedCopy(obj)) return true;
    // viewOf cannot be null here, because isNetworkedCopy has just found a view.
    return viewOf(obj)->isMine();
}

GameObject* spawnLocal(const Template* t, const Vec3& pos, const Quat& rot) {
    if (!t) return nullptr;
    return World::current()->scene().spawn(*t, pos, rot);
}

GameObject* spawnShared(const Template* t, const Vec3& pos, const Quat& rot, const GameObject& cause, bool offline) {
    if (!t) return nullptr;
    if (offline || !isNetworkedCopy(cause)) return spawnLocal(t, pos, rot);
    // Ownership is judged on the cause, not on the template being created.
    if (!viewOf(cause)->isMine()) return nullptr;
    return RoomClient::of(cause.scene().world()).instantiate(t->name, pos, rot);
}

void poolSpawns(Scene& scene, std::initializer_list<const Template*> templates) {
    for (const Template* t : templates)
        if (t) scene.usePool(*t);
}

void removeShared(GameObject& obj, bool offline) {
    if (offline || !isNetworkedCopy(obj)) {
        obj.scene().destroy(&obj);
        return;
    }
    if (viewOf(obj)->isMine()) RoomClient::of(obj.scene().world()).destroy(&obj);
}

} // namespace kv::combat
