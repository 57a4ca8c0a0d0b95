/*
 * Keeps the lobby's room rows and the room's player rows in step with the network callbacks. Each
 * menu holds references to the rows it created, finds them by room name or actor number, and
 * creates or destroys row objects as rooms and players come and go. FirstInitialize gives a menu
 * the canvases it uses to show the room or to leave it. The ready state travels from a player's
 * button to the master client, which stores it on that player's row.
 */
#include "lobby/Listings.h"

#include <algorithm>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/ui/Text.h"
#include "lobby/Lists.h"
#include "lobby/NetworkManager.h"
#include "lobby/RoomsCanvases.h"

namespace kv {

void RoomListing::describe(Operations<RoomListing>& ops) { ops.message("OnClick_Button", &RoomListing::OnClick_Button); }

void RoomListing::SetRoomInfo(const net::RoomInfo& roomInfo) {
    RoomInfo = roomInfo;
    // A room "Alpha" for 4 players reads "4, Alpha".
    if (_text) _text->text = std::to_string(roomInfo.maxPlayers) + ", " + roomInfo.name;
}

void RoomListing::OnClick_Button() {
    const net::Arg* open = net::findProp(RoomInfo.props, "IsOpen");
    // Only an "IsOpen" property that holds false marks the room as private; one that is absent or
    // of another type does not. A password does so in either case.
    const bool priv = (open && open->get<bool>() && !*open->get<bool>()) || RoomInfo.hasPassword;
    if (priv) {
        // A private room is not joined here; its name goes to the password prompt.
        if (NetworkManager* nm = NetworkManager::Instance.get().get()) nm->askPassword(RoomInfo.name);
        return;
    }
    RoomClient::of(world()).joinRoom(RoomInfo.name);
}

void RoomListingsMenu::describe(Operations<RoomListingsMenu>&) {}

void RoomListingsMenu::FirstInitialize(RoomsCanvases* canvases) { _roomsCanvases = Ref<RoomsCanvases>(canvases); }

void RoomListingsMenu::onRoomListUpdate(const std::vector<net::RoomInfo>& rooms, bool) {
    // Must come first, because the search below follows each reference without testing it.
    std::erase_if(_listings, [](const Ref<RoomListing>& r) { return !r; });
    for (const net::RoomInfo& r : rooms) {
        auto it = std::find_if(_listings.begin(), _listings.end(),
                               [&](const Ref<RoomListing>& l) { return l->RoomInfo.name == r.name; });
        // The update is applied as a set of changes: a room it does not mention keeps its row, and
        // a removed room without a row is skipped.
        if (r.removed) {
            if (it != _listings.end()) {
                scene().destroy(&(*it)->gameObject());
                _listings.erase(it);
            }
            continue;
        }
        // A room that already has a row gets no second one.
        if (it != _listings.end() || !_roomListing) continue;
        GameObject* o = scene().instantiate(*_roomListing, Vec3::zero(), Quat::identity(), _content.get());
        if (RoomListing* l = o ? o->getComponent<RoomListing>() : nullptr) {
            l->SetRoomInfo(r);
            _listings.emplace_back(l);
        }
    }
}

void RoomListingsMenu::onJoinedRoom() {
    if (RoomsCanvases* c = _roomsCanvases.get())
        if (CurrentRoomCanvas* room = c->currentRoomCanvas()) room->Show();
    // The row objects go with the content's children, so the references to them are dropped as
    // well.
    Transforms::DestroyChildren(_content.get());
    _listings.clear();
}

void PlayerListing::describe(Operations<PlayerListing>&) {}

void PlayerListing::SetPlayerInfo(const NetPlayer& player) {
    Player = player;
    SetPlayerText(player);
}

void PlayerListing::SetPlayerText(const NetPlayer& player) {
    Player = player;
    // Shown when the property is absent or not a 32-bit integer: the player "Ann" then reads
    // "-1,Ann".
    int number = -1;
    if (const net::Arg* a = net::findProp(player.customProperties, "RandomNumber"))
        if (const std::int32_t* n = a->get<std::int32_t>()) number = *n;
    if (_text) _text->text = std::to_string(number) + "," + player.nickName;
}

void PlayerListing::onPlayerPropertiesUpdate(const NetPlayer& player, const std::vector<std::string>& keys) {
    // The callback can concern another player, so a row reacts only to its own actor number, and
    // below only to a change of the number it shows.
    if (player.actorNumber != Player.actorNumber) return;
    if (std::find(keys.begin(), keys.end(), "RandomNumber") != keys.end()) SetPlayerText(player);
}

void PlayerListingsMenu::describe(Operations<PlayerListingsMenu>& ops) {
    ops.message("OnClick_StartGame", &PlayerListingsMenu::OnClick_StartGame);
    ops.message("OnClick_ReadyUp", &PlayerListingsMenu::OnClick_ReadyUp);
    ops.network(names::net::RPC_ChangeReadyState, &PlayerListingsMenu::RPC_ChangeReadyState);
}

void PlayerListingsMenu::FirstInitialize(RoomsCanvases* canvases) { _roomsCanvases = Ref<RoomsCanvases>(canvases); }

void PlayerListingsMenu::SetReadyUp(bool state) {
    _ready = state;
    if (_readyUpText) _readyUpText->text = state ? "R" : "N";
}

PlayerListing* PlayerListingsMenu::listingOf(int actor) const {
    for (const Ref<PlayerListing>& l : _listings)
        if (l && l->Player.actorNumber == actor) return l.get();
    return nullptr;
}

// Refreshes the row of an actor already listed, so filling the list in onEnable and a later
// onPlayerEnteredRoom do not make two rows for one player.
void PlayerListingsMenu::addListing(const NetPlayer& p) {
    if (PlayerListing* l = listingOf(p.actorNumber)) {
        l->SetPlayerInfo(p);
        return;
    }
    if (!_playerListing) return;
    GameObject* o = scene().instantiate(*_playerListing, Vec3::zero(), Quat::identity(), _content.get());
    if (PlayerListing* l = o ? o->getComponent<PlayerListing>() : nullptr) {
        l->SetPlayerInfo(p);
        _listings.emplace_back(l);
    }
}

// Each showing starts as not ready and rebuilds the rows from the current player list, since
// onDisable destroyed the earlier ones.
void PlayerListingsMenu::onEnable() {
    SetReadyUp(false);
    RoomClient& room = RoomClient::of(world());
    if (room.isConnected() && room.inRoom())
        for (const NetPlayer& p : room.playerList()) addListing(p);
}

void PlayerListingsMenu::onDisable() {
    for (Ref<PlayerListing>& l : _listings)
        if (l) scene().destroy(&l->gameObject());
    _listings.clear();
}

void PlayerListingsMenu::onPlayerEnteredRoom(const NetPlayer& player) { addListing(player); }

// An actor without a row is ignored; otherwise the object is destroyed before its reference is
// erased, as the reference is needed to reach it.
void PlayerListingsMenu::onPlayerLeftRoom(const NetPlayer& player) {
    auto it = std::find_if(_listings.begin(), _listings.end(),
                           [&](const Ref<PlayerListing>& l) { return l && l->Player.actorNumber == player.actorNumber; });
    if (it == _listings.end()) return;
    scene().destroy(&(*it)->gameObject());
    _listings.erase(it);
}

// A change of master ends the stay in this room: the client leaves by the same path as the leave
// button.
void PlayerListingsMenu::onMasterClientSwitched(const NetPlayer&) {
    if (RoomsCanvases* c = _roomsCanvases.get())
        if (CurrentRoomCanvas* room = c->currentRoomCanvas())
            if (LeaveRoomMenu* leave = room->LeaveRoomMenu()) leave->OnClick_LeaveRoom();
}

void PlayerListingsMenu::OnClick_StartGame() {
    RoomClient& room = RoomClient::of(world());
    // Only the master client starts the game; a click by another player does nothing.
    if (!room.inRoom() || !room.isMasterClient()) return;
    // The room is closed and hidden before the level loads, so the request to shut out late
    // joiners goes first.
    room.setRoomOpen(false);
    room.setRoomVisible(false);
    room.loadLevel(names::scene::Map1);
}

void PlayerListingsMenu::OnClick_ReadyUp() {
    RoomClient& room = RoomClient::of(world());
    // The master receives the ready states and has none of its own to send.
    if (room.isMasterClient()) return;
    SetReadyUp(!_ready);
    // Sent to the master client alone, so the other clients' rows do not learn of it. The state is
    // flipped beforehand, and the message carries the new value.
    if (auto* view = getComponent<NetworkView>())
        view->rpc(names::net::RPC_ChangeReadyState, RpcTarget::MasterClient, {Value(PlayerRef{room.localActor()}), Value(_ready)});
    Log::info("N-R");
}

void PlayerListingsMenu::RPC_ChangeReadyState(PlayerRef player, bool ready) {
    RoomClient& room = RoomClient::of(world());
    // Inside a room a player may change only their own state: a message from actor 3 about actor 5
    // is dropped, and so is one without a sender, where the number is 0.
    const int sender = room.currentSender();
    if (room.inRoom() && (sender == 0 || player.actorNumber != sender)) {
        Log::warning("a ready state for actor " + std::to_string(player.actorNumber) + " came from actor " +
                     std::to_string(sender) + "; ignored");
        return;
    }
    // A state for an actor that has no row is ignored.
    if (PlayerListing* l = listingOf(player.actorNumber)) l->Ready = ready;
}

} // namespace kv
