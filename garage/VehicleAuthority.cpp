/*
 * Decides who speaks for a vehicle by asking the room first and the scene second. Offline, or for
 * a vehicle without a view, both checks answer yes before a seat is looked at. In a room the owner
 * passes at once; otherwise the vehicle's children are searched for a soldier belonging to the
 * actor in question.
 */
#include "garage/VehicleAuthority.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"

namespace kv::garage {

namespace {
// A soldier of `actor` riding under `vehicle`.
bool seated(const GameObject& vehicle, int actor) {
    // The vehicle's own view is skipped so that owning the vehicle does not count as sitting in
    // it.
    for (NetworkView* v : vehicle.getComponentsInChildren<NetworkView>(true))
        if (&v->gameObject() != &vehicle && v->gameObject().compareTag(names::tag::Player) && v->ownerActor() == actor)
            return true;
    return false;
}
} // namespace

bool mayActFor(GameObject& vehicle, const NetworkView* view) {
    RoomClient& room = RoomClient::of(vehicle.scene().world());
    if (!room.inRoom() || !view) return true;
    return view->isMine() || seated(vehicle, room.localActor());
}

// Meaningful only while a message is being delivered, since both the owner test and
// currentSender() refer to that message.
bool senderActsFor(GameObject& vehicle, const NetworkView* view) {
    RoomClient& room = RoomClient::of(vehicle.scene().world());
    if (!room.inRoom() || !view || view->senderIsOwner()) return true;
    return seated(vehicle, room.currentSender());
}

} // namespace kv::garage
