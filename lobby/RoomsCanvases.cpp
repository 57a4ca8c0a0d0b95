/*
 * Wires a pair of screens together and runs their buttons. On awake the root passes its own
 * pointer to the two canvases, and they pass it on to their menus, so a menu can reach the
 * joined-room canvas through the root. That canvas appears when the service reports a created room
 * and is hidden as soon as leave is clicked. Apart from this, one component publishes a random
 * player property, and two others destroy listed components on awake when a stored setting asks
 * for it.
 */
#include "lobby/RoomsCanvases.h"

#include <chrono>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/net/client/RoomClient.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"
#include "lobby/Listings.h"

namespace kv {

void RoomsCanvases::describe(Operations<RoomsCanvases>&) {}

// Has to run before the menus are used: a menu whose back pointer is unset still talks to the room
// service but shows or hides no canvas. A canvas missing here leaves its whole branch without the
// pointer.
void RoomsCanvases::awake() {
    if (CreateOrJoinRoomCanvas* c = _createOrJoinRoomCanvas.get()) c->FirstInitialize(this);
    if (CurrentRoomCanvas* c = _currentRoomCanvas.get()) c->FirstInitialize(this);
}

void CreateOrJoinRoomCanvas::describe(Operations<CreateOrJoinRoomCanvas>&) {}

void CreateOrJoinRoomCanvas::FirstInitialize(RoomsCanvases* canvases) {
    _roomCanvases = Ref<RoomsCanvases>(canvases);
    if (CreateRoomMenu* m = _creatRoomMenu.get()) m->FirstInitialize(canvases);
    if (RoomListingsMenu* m = _roomListingsMenu.get()) m->FirstInitialize(canvases);
}

void CurrentRoomCanvas::describe(Operations<CurrentRoomCanvas>& ops) {
    ops.message("Show", &CurrentRoomCanvas::Show);
    ops.message("Hide", &CurrentRoomCanvas::Hide);
}

void CurrentRoomCanvas::FirstInitialize(RoomsCanvases* canvases) {
    _roomCanvases = Ref<RoomsCanvases>(canvases);
    if (PlayerListingsMenu* m = _playerListingsMenu.get()) m->FirstInitialize(canvases);
    if (kv::LeaveRoomMenu* m = _leaveRoomMenu.get()) m->FirstInitialize(canvases);
}

void CurrentRoomCanvas::Show() { gameObject().setActive(true); }
void CurrentRoomCanvas::Hide() { gameObject().setActive(false); }

void CreateRoomMenu::describe(Operations<CreateRoomMenu>& ops) {
    ops.message("OnClick_CreateRoom", &CreateRoomMenu::OnClick_CreateRoom);
}

void CreateRoomMenu::FirstInitialize(RoomsCanvases* canvases) { _roomCanvases = Ref<RoomsCanvases>(canvases); }

// Only sends the request; the canvas is shown later, by onCreatedRoom(). Without a connection or a
// name text the click does nothing.
void CreateRoomMenu::OnClick_CreateRoom() {
    RoomClient& room = RoomClient::of(world());
    if (!room.isConnected() || !_roomName) return;
    CreateRoomOptions o;
    o.maxPlayers = 4;
    o.publishUserId = true;
    room.joinOrCreateRoom(_roomName->text, o);
}

void CreateRoomMenu::onCreatedRoom() {
    if (RoomsCanvases* c = _roomCanvases.get())
        if (CurrentRoomCanvas* r = c->currentRoomCanvas()) r->Show();
    Log::info("Created room successfully");
}

void CreateRoomMenu::onCreateRoomFailed(int, const std::string&) { Log::info("Room creation failed"); }

void LeaveRoomMenu::describe(Operations<LeaveRoomMenu>& ops) { ops.message("OnClick_LeaveRoom", &LeaveRoomMenu::OnClick_LeaveRoom); }

void LeaveRoomMenu::FirstInitialize(RoomsCanvases* canvases) { _roomsCanvases = Ref<RoomsCanvases>(canvases); }

// Hides the canvas at once, without waiting for the service to confirm that the room was left.
void LeaveRoomMenu::OnClick_LeaveRoom() {
    RoomClient::of(world()).leaveRoom();
    if (RoomsCanvases* c = _roomsCanvases.get())
        if (CurrentRoomCanvas* r = c->currentRoomCanvas()) r->Hide();
}

void RandomCustomPropertyGenerator::describe(Operations<RandomCustomPropertyGenerator>& ops) {
    ops.message("OnClick_Button", &RandomCustomPropertyGenerator::OnClick_Button);
}

void RandomCustomPropertyGenerator::OnClick_Button() {
    // A generator of its own, seeded afresh: the game's seeded one stays untouched.
    Rng rng(static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    // The remainder keeps the draw below 99: 98 stays 98, 99 becomes 0 and 250 becomes 52.
    const auto number = static_cast<std::int32_t>(rng.next() % 99);
    if (_text) _text->text = std::to_string(number);
    net::putProp(_myCustomProperties, "RandomNumber", net::Arg(number));
    // Sends the whole property list, so other entries already in it go out with the number.
    RoomClient::of(world()).setLocalPlayerProperties(_myCustomProperties);
}

void rmoveOnlineBes::describe(Operations<rmoveOnlineBes>&) {}

// Acts on two exact values: the true one destroys the listed components, the capitalised false one
// only clears the flag, and anything else leaves flag and components as they were.
void rmoveOnlineBes::awake() {
    const std::string mode = Settings::getString(names::key::Offline.name);
    if (mode == names::truth::True) {
        Offline = true;
        for (Ref<Component>& c : _pvRemove)
            if (c) scene().destroy(c.get());
    } else if (mode == names::truth::FalseCapital) {
        Offline = false;
    }
}

void destroy_networkBehaviour::describe(Operations<destroy_networkBehaviour>&) {}

// Reads the Mod key, not the Offline key that rmoveOnlineBes reads, so the two can act
// independently.
void destroy_networkBehaviour::awake() {
    if (Settings::getString(names::key::Mod.name) != "Offline") return;
    Log::info("offline: the networked behaviours of '" + gameObject().name() + "' are removed");
    for (Ref<Component>& c : network_destroy)
        if (c) scene().destroy(c.get());
}

void playerCountOnline::describe(Operations<playerCountOnline>&) {}

} // namespace kv
