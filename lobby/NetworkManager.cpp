/*
 * Runs the lobby on top of RoomClient: it connects, joins the lobby, polls and shows the room
 * list, creates and joins rooms, and starts the battle for the joined room. Buttons call the
 * methods by message name, these send requests, and the answers come back later in the on...
 * callbacks, which move the menu to its next panel. Choices made on the panels wait in fields
 * until CreatRoom or a join uses them. In a room, the master client writes the player counts as
 * room properties, and the update of those properties opens or closes the room.
 */
#include "lobby/NetworkManager.h"

#include <algorithm>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/net/protocol/Limits.h"
#include "engine/render/Application.h"
#include "engine/settings/Settings.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lobby/FriendsFile.h"
#include "lobby/Lists.h"
#include "lobby/MenuManager.h"

namespace kv {

namespace {

// C0 is the room property in which CreatRoom stores the map index. BETWEEN includes both ends, so
// maps 0, 1, 2 and 3 all match.
constexpr const char* kAllMaps = "C0 BETWEEN 0 AND 3";

// Characters (code points) of a UTF-8 text.
std::size_t characters(const std::string& s) {
    return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a character counts
        // once, by its first byte. For "é", stored as C3 A9, C3 is counted and A9 is not, which
        // gives 1.
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Returns a pointer rather than a value so that callers can tell a missing property (null) from
// one that is false.
const bool* boolProp(const net::PropList& props, const char* key) {
    const net::Arg* a = net::findProp(props, key);
    return a ? a->get<bool>() : nullptr;
}

const std::int32_t* intProp(const net::PropList& props, const char* key) {
    const net::Arg* a = net::findProp(props, key);
    return a ? a->get<std::int32_t>() : nullptr;
}

void show(Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}

} // namespace

void NetworkManager::describe(Operations<NetworkManager>& ops) {
    ops.message("CreatRoom", &NetworkManager::CreatRoom);
    ops.message("PrivateOrPublicRoom", &NetworkManager::PrivateOrPublicRoom);
    ops.message("InvisibleRoom", &NetworkManager::InvisibleRoom);
    ops.message("CreatePrivateRoom", &NetworkManager::CreatePrivateRoom);
    ops.message("ChooseMap", &NetworkManager::ChooseMap);
    ops.message("MaxPlayerInRoom", &NetworkManager::MaxPlayerInRoom);
    ops.message("JoinRoom", &NetworkManager::JoinRoom);
    ops.message("JoinRoomWithName", &NetworkManager::JoinRoomWithName);
    ops.message("joinPrivateRoom", &NetworkManager::joinPrivateRoom);
    ops.message("joindRandomRoomButton", &NetworkManager::joindRandomRoomButton);
    ops.message("MaxplayerRandomFillter", &NetworkManager::MaxplayerRandomFillter);
    ops.message("MapsRandomFillter", &NetworkManager::MapsRandomFillter);
    ops.message("joinRandomRoom", &NetworkManager::joinRandomRoom);
    ops.message("GetMap", &NetworkManager::GetMap);
    ops.message("UpdateRoomList", &NetworkManager::UpdateRoomList);
    ops.message("StartGame", &NetworkManager::StartGame);
    ops.message("LeaveRoom", &NetworkManager::LeaveRoom);
    ops.message("Reconect", &NetworkManager::Reconect);
    ops.message("QuitGame", &NetworkManager::QuitGame);
    ops.message("DoneButton", &NetworkManager::DoneButton);
    ops.message("LoadScene", &NetworkManager::LoadScene);
    ops.message("addFriend", &NetworkManager::addFriend);
    // The one operation registered for the network: StartGame calls it on the room's clients by
    // this name.
    ops.network(names::net::LoadingScreen, &NetworkManager::LoadingScreen);
}

void NetworkManager::awake() { Instance = Ref<NetworkManager>(this); }

void NetworkManager::start() {
    GetRoom = true;
    connect();
    mapIndex = 2;
    maxPlayer = 4;
    IsOpen = true;
    IsVisible = true;
    RoomClient& room = RoomClient::of(world());
    const int number = Random::range(0, 10000);
    const std::string stored = Settings::getString(names::key::playername.name);
    // A stored name goes into the input field only; update() reads it from there and makes it the
    // nickname. Without a stored name the player gets a numbered one at once.
    if (Settings::hasKey(names::key::playername.name)) {
        if (_playerNameInputField) _playerNameInputField->setText(stored);
    } else {
        room.setNickName("player" + std::to_string(number));
    }
    mapsFillter = 1;
    maxPlayersFillter = 8;
    room.automaticallySyncScene = true;
    room.sendRate = 20;
    room.serializationRate = 20;
    room.setUserId(stored);
    // The count is what the file holds, so a cleared store cannot make an add overwrite slot 0.
    _Friends = friends::read(friends::filePath());
    // The next free slot follows the highest one in use, not the number of friends: slots 0, 1 and
    // 4 give 5, and the gap is not refilled.
    _FriendsNumber = _Friends.empty() ? 0 : _Friends.rbegin()->first + 1;
    if (_FriendsNumber != Settings::getInt(names::key::FriendsLength.name))
        Settings::setInt(names::key::FriendsLength.name, _FriendsNumber);
}

// Serves both the first start and Reconect. A failure to connect is only logged here; no panel
// changes.
void NetworkManager::connect() {
    RoomClient& room = RoomClient::of(world());
    // On a live connection the step normally run by the connected callback has to be called by
    // hand, since no new connection will trigger it. While still in a room nothing is done, as the
    // lobby is joined only after leaving.
    if (room.isConnected()) {
        // Back from a battle on the same connection: straight to the lobby.
        if (!room.inRoom()) onConnectedToMaster();
        return;
    }
    // A loopback server, when one is set, takes the place of the address.
    bool ok = LoopbackServer.get() ? room.connectLoopback(*LoopbackServer.get()) : room.connect(ServerAddress.get());
    if (!ok) Log::error("cannot reach the room service at " + ServerAddress.get());
}

void NetworkManager::update() {
    RoomClient& room = RoomClient::of(world());
    if (_playerNameInputField) {
        const std::string& name = _playerNameInputField->text();
        const std::size_t n = characters(name);
        // Both limits are needed: 14 characters of four bytes each make 56 bytes, so the character
        // count alone does not bound the size. The comparison with appliedNick_ keeps the name
        // from being sent and stored again on every update. A name that fails a check leaves the
        // previous nickname in force.
        if (n >= 1 && n <= 14 && name != appliedNick_ && name.size() <= net::limits::MaxNickname) {
            appliedNick_ = name;
            room.setNickName(name);
            Settings::setString(names::key::playername.name, name);
        }
    }
    if (!room.inLobby() || !room.session()) return;
    // Polling pauses while the service reports ten rooms or more. GetMap and UpdateRoomList send
    // their requests regardless of this.
    if (room.session()->appStats().rooms > 9) return;
    const float now = Time::time();
    // GetRoomPerMinute holds the time after which the next request may go: one sent at 12.5 sets
    // it to 13.5.
    if (now > GetRoomPerMinute) {
        // Repeats the player's last choice: all maps after UpdateRoomList, or the one map picked
        // in GetMap. With FindMapIndex 2 the filter ends in " =2".
        requestRooms(GetRoom ? std::string(kAllMaps) : std::string(MapFilter) + " =" + std::to_string(FindMapIndex));
        GetRoomPerMinute = now + 1;
    }
}

void NetworkManager::requestRooms(const std::string& filter) { RoomClient::of(world()).getRoomList(filter); }

void NetworkManager::openMenu(const std::string& name) {
    if (MenuManager* menus = MenuManager::Instance.get().get()) menus->OpenMenu(name);
}

void NetworkManager::showError(const std::string& message) {
    openMenu("error");
    if (_ErrorsText) _ErrorsText->text = message;
}

// ---- creating and joining ----

void NetworkManager::PrivateOrPublicRoom(bool isOpen) {
    // Choosing private takes back canCreateRoom, so a password has to be confirmed in
    // CreatePrivateRoom before CreatRoom goes through. Choosing public also undoes an earlier
    // InvisibleRoom.
    IsOpen = isOpen;
    canCreateRoom = isOpen;
    if (isOpen) IsVisible = true;
}

void NetworkManager::InvisibleRoom() { IsVisible = false; }

// Makes no room itself: it confirms the typed password and lets the next CreatRoom pass. With an
// empty field the panel stays open.
void NetworkManager::CreatePrivateRoom() {
    if (passwordInputField && !passwordInputField->text().empty()) {
        show(passwordPanel, false);
        canCreateRoom = true;
    }
}

void NetworkManager::ChooseMap(int _indexmap) { mapIndex = _indexmap; }

void NetworkManager::MaxPlayerInRoom(int _maxPlayers) {
    // The check comes before the narrowing cast, since 256 would become 0 in eight bits. A value
    // out of range keeps the previous choice.
    if (_maxPlayers >= 0 && _maxPlayers <= 255) maxPlayer = static_cast<std::uint8_t>(_maxPlayers);
}

// Does nothing without a room name. A private room that is not yet confirmed opens the password
// panel instead, and the player has to press create again afterwards.
void NetworkManager::CreatRoom() {
    if (!_roomNameInputField || _roomNameInputField->text().empty()) return;
    const std::string password = passwordInputField ? passwordInputField->text() : std::string();
    // A private room needs its confirmed password to still be there when it is made.
    const bool mayCreate = IsOpen || (canCreateRoom && !password.empty());
    if (!mayCreate) {
        show(passwordPanel, true);
        return;
    }
    CreateRoomOptions o;
    o.maxPlayers = maxPlayer;
    o.publishUserId = true;
    // The map index is stored twice: "mapIndex" is read for the picture and the level to load,
    // "C0" is what the list filters and the random join match on. The "Password" property is sent
    // empty; the real password travels in o.password.
    o.customProperties = {{"mapIndex", net::Arg(static_cast<std::int32_t>(mapIndex))},
                          {"IsOpen", net::Arg(IsOpen)},
                          {"C0", net::Arg(static_cast<std::int32_t>(mapIndex))},
                          {"Password", net::Arg(std::string())},
                          {"IsVisible", net::Arg(IsVisible)}};
    // IsVisible is not among the lobby's properties; onRoomPropertiesUpdate reads it from inside
    // the room.
    o.lobbyProperties = {"IsOpen", "Password", "mapIndex", "C0"};
    o.isVisible = IsVisible;
    if (!IsOpen) o.password = password;
    RoomClient& room = RoomClient::of(world());
    // False means that the request was not accepted on this side. A refusal by the server arrives
    // later, in onCreateRoomFailed.
    if (!room.createRoom(_roomNameInputField->text(), o)) {
        showError("the room cannot be created now");
        return;
    }
    openMenu("LoadingScreen");
}

void NetworkManager::JoinRoom(std::string roomName) {
    // A name left over from JoinRoomWithName would make a failure of this join ask for the
    // password of the other room.
    byName_.clear();
    if (!RoomClient::of(world()).joinRoom(roomName)) showError("the room cannot be joined now");
}

// Remembers the room for joinPrivateRoom, which takes no name of its own, and empties the field so
// that a password typed for another room is not sent.
void NetworkManager::askPassword(const std::string& roomName) {
    passwordRoom_ = roomName;
    if (enterpasswordInputField) enterpasswordInputField->setText("");
    show(enterpasswordPanel, true);
}

// Looks in the last known room list first, so that a listed private room leads straight to the
// password panel without a failed attempt.
void NetworkManager::JoinRoomWithName() {
    if (!_enterRoomNameInputField) return;
    const std::string name = _enterRoomNameInputField->text();
    if (name.empty()) return;
    for (const net::RoomInfo& r : _roomListInfo) {
        if (r.name != name) continue;
        const bool* open = boolProp(r.props, "IsOpen");
        // Either sign makes the room private: its IsOpen property being false, or the server's own
        // hasPassword mark.
        if ((open && !*open) || r.hasPassword) askPassword(r.name);
        else if (open) JoinRoom(r.name);
        return;
    }
    // On no list (an invisible room, or none of that name): the server knows; a password room
    // answers that it needs its password.
    if (RoomClient::of(world()).joinRoom(name)) byName_ = name;
    else showError("the room cannot be joined now");
}

void NetworkManager::joinPrivateRoom() {
    // Joins the one room the panel was opened for, once, with what was typed; the server checks.
    if (passwordRoom_.empty()) return;
    const std::string password = enterpasswordInputField ? enterpasswordInputField->text() : std::string();
    // Taking the name out also clears it, so a second click finds it empty and returns at the top.
    const std::string target = std::exchange(passwordRoom_, std::string());
    // With byName_ empty, a wrong password ends in the error panel rather than opening the
    // password panel again.
    byName_.clear();
    show(enterpasswordPanel, false);
    if (!RoomClient::of(world()).joinRoom(target, password)) showError("the room cannot be joined now");
}

void NetworkManager::joindRandomRoomButton() { openMenu("FillterRandomGame"); }

void NetworkManager::MaxplayerRandomFillter(int Maxplayers) {
    if (Maxplayers >= 0 && Maxplayers <= 255) maxPlayersFillter = static_cast<std::uint8_t>(Maxplayers);
}

void NetworkManager::MapsRandomFillter(int maps) { mapsFillter = maps; }

// Asks for a room whose C0 equals the chosen map, with the chosen player limit. Whether the
// request fails here or the server finds no room, in onJoinRandomFailed, the player lands on the
// panel for creating one.
void NetworkManager::joinRandomRoom() {
    net::PropList expected{{"C0", net::Arg(static_cast<std::int32_t>(mapsFillter))}};
    if (!RoomClient::of(world()).joinRandomRoom(expected, maxPlayersFillter)) openMenu("CreateRoom");
}

// ---- the room list ----

void NetworkManager::clearRooms() {
    Transforms::DestroyChildren(_roomContent.get());
    _roomList.clear();
    RoomsInLobby = 0;
}

// Clearing GetRoom makes update() go on polling for this map, where it would otherwise return to
// all maps at its next request. The old entries go at once, so rooms of other maps do not stay on
// screen until the answer comes.
void NetworkManager::GetMap(int m) {
    GetRoom = false;
    clearRooms();
    FindMapIndex = m;
    requestRooms(std::string(MapFilter) + " = " + std::to_string(m));
}

void NetworkManager::UpdateRoomList() {
    GetRoom = true;
    clearRooms();
    requestRooms(kAllMaps);
}

// Brings the entries in line with the list in up to two passes: a complete list first drops
// entries it does not contain, then each reported room is removed, created or refreshed. An
// incomplete list leaves rooms it does not mention alone.
void NetworkManager::onRoomListUpdate(const std::vector<net::RoomInfo>& rooms, bool complete) {
    RoomClient& room = RoomClient::of(world());
    // Kept from the client's own list, not from `rooms`, which may hold changes only;
    // JoinRoomWithName searches it.
    _roomListInfo = room.roomList();
    if (complete) {
        // A whole list: rooms that are not in it have left.
        for (auto it = _roomList.begin(); it != _roomList.end();) {
            const bool listed = std::any_of(rooms.begin(), rooms.end(),
                                            [&](const net::RoomInfo& r) { return r.name == it->first && !r.removed; });
            if (listed) {
                ++it;
                continue;
            }
            if (RoomItem* e = it->second.get()) scene().destroy(&e->gameObject());
            // erase returns the following element; the old iterator is no longer valid after it.
            it = _roomList.erase(it);
        }
    }
    for (const net::RoomInfo& r : rooms) {
        auto it = _roomList.find(r.name);
        if (r.removed) {
            if (it != _roomList.end()) {
                if (RoomItem* e = it->second.get()) scene().destroy(&e->gameObject());
                _roomList.erase(it);
            }
            continue;
        }
        // An entry is made for a new room, or for a known one whose object is gone, as long as
        // fewer than RoomsLimit are held. insert_or_assign then replaces the dead reference under
        // the same name.
        if ((it == _roomList.end() || !it->second) && static_cast<int>(_roomList.size()) < RoomsLimit && _roomItem) {
            GameObject* o = scene().instantiate(*_roomItem, Vec3::zero(), Quat::identity(), _roomContent.get());
            if (RoomItem* e = o ? o->getComponent<RoomItem>() : nullptr) {
                e->setUpRoomInfo(r);
                it = _roomList.insert_or_assign(r.name, Ref<RoomItem>(e)).first;
            }
        }
        // Rooms beyond the limit, or whose entry could not be made, have nothing to refresh.
        if (it == _roomList.end() || !it->second) continue;
        RoomItem& e = *it->second;
        e._roomInfo = r;
        if (e.maxPlayerText) e.maxPlayerText->text = std::to_string(r.playerCount) + "/" + std::to_string(r.maxPlayers);
        // A room with a password counts as closed even if its property says open, so a click on
        // the entry asks for the password. Without the property the entry keeps its present state.
        if (const bool* open = boolProp(r.props, "IsOpen")) e.IsOpen = *open && !r.hasPassword;
        // The room's map index counts from 1 and the pictures from 0: map 2 shows mapsImgs[1]. Map
        // 0 gives -1, which setUpMapImg ignores.
        if (const std::int32_t* map = intProp(r.props, "mapIndex")) e.setUpMapImg(*map - 1);
    }
    RoomsInLobby = static_cast<int>(_roomList.size());
}

// ---- in the room ----

void NetworkManager::addPlayerEntry(const NetPlayer& p) {
    if (!_playerItem) return;
    GameObject* o = scene().instantiate(*_playerItem, Vec3::zero(), Quat::identity(), _playerContent.get());
    PlayerItem* e = o ? o->getComponent<PlayerItem>() : nullptr;
    if (!e) return;
    e->SetUp(p);
    RoomClient& room = RoomClient::of(world());
    // Only the master client can kick, and not itself. This is the state at creation;
    // refreshMasterControls sets it again when the master changes.
    if (e->KickButton) e->KickButton->setActive(room.isMasterClient() && p.actorNumber != room.localActor());
}

void NetworkManager::refreshMasterControls() {
    RoomClient& room = RoomClient::of(world());
    const bool master = room.isMasterClient();
    show(StartButton, master);
    if (_playerContent)
        for (Transform* t : _playerContent->children())
            if (PlayerItem* e = t->gameObject().getComponent<PlayerItem>(); e && e->KickButton)
                e->KickButton->setActive(master && e->_player.actorNumber != room.localActor());
}

// Returns on clients other than the master, so the counts have a single writer. The write matters
// beyond the numbers: the change of PlayersCount is what makes onRoomPropertiesUpdate reconsider
// the start panel and whether the room is open.
void NetworkManager::writeRoomCounts() {
    RoomClient& room = RoomClient::of(world());
    if (!room.inRoom() || !room.isMasterClient()) return;
    room.setRoomProperties({{"MaxPlayers", net::Arg(static_cast<std::int32_t>(room.roomMaxPlayers()))},
                            {"PlayersCount", net::Arg(static_cast<std::int32_t>(room.roomPlayerCount()))}});
}

void NetworkManager::onCreatedRoom() { Log::info("CreatedRoom Done"); }
void NetworkManager::onCreateRoomFailed(int, const std::string& message) { showError(message); }
void NetworkManager::onJoinRoomFailed(int code, const std::string& message) {
    // Taken and cleared in one step, so the name serves this answer only. It is set when
    // JoinRoomWithName tried a room it had not found on the list; a wrong-password answer then
    // means that the room exists and needs one, and the panel opens instead of an error.
    const std::string asked = std::exchange(byName_, std::string());
    if (!asked.empty() && code == static_cast<int>(net::ErrorCode::WrongPassword)) {
        askPassword(asked);
        return;
    }
    showError(message);
}
void NetworkManager::onJoinRandomFailed(int, const std::string&) { openMenu("CreateRoom"); }

void NetworkManager::onJoinedRoom() {
    byName_.clear();
    RoomClient& room = RoomClient::of(world());
    openMenu("Room");
    if (_roomNameText) _roomNameText->text = room.roomName();
    Log::info("JoinRoom Done");
    Log::info("Room Name : " + room.roomName());
    Log::info("Max Player : " + std::to_string(room.roomMaxPlayers()));
    Log::info("Player Name" + room.nickName());
    // Entries of an earlier room may still be in the container; they go before the list is built
    // from the players now present.
    Transforms::DestroyChildren(_playerContent.get());
    for (const NetPlayer& p : room.playerList()) addPlayerEntry(p);
    show(StartButton, room.isMasterClient());
    // The master starts with this panel shown; the property update that follows writeRoomCounts
    // hides it if the room is already full.
    show(CantStartPanel, room.isMasterClient());
    writeRoomCounts();
    Log::info("User Id : " + room.localPlayer().userId);
}

void NetworkManager::onPlayerEnteredRoom(const NetPlayer& player) {
    addPlayerEntry(player);
    writeRoomCounts();
}

// The entry of the player who left removes itself in PlayerItem::onPlayerLeftRoom, so only the
// counts are left to do.
void NetworkManager::onPlayerLeftRoom(const NetPlayer&) { writeRoomCounts(); }

void NetworkManager::onRoomPropertiesUpdate(const std::vector<std::string>& keys) {
    // Other property changes do not affect whether the room is full.
    if (std::find(keys.begin(), keys.end(), "PlayersCount") == keys.end()) return;
    RoomClient& room = RoomClient::of(world());
    const net::PropList* props = room.roomProperties();
    if (!props) return;
    const std::int32_t* max = intProp(*props, "MaxPlayers");
    const std::int32_t* count = intProp(*props, "PlayersCount");
    if (!max || !count) return;
    // With MaxPlayers 4, a PlayersCount of 4 hides the panel and closes the room; when one leaves,
    // 3 brings both back.
    const bool full = *max == *count;
    const bool master = room.isMasterClient();
    show(CantStartPanel, !full && master);
    // StartGame has already hidden and closed the room. Without the battleStarting_ test, a player
    // leaving during the start would change the count and open it again.
    if (master && !battleStarting_) {
        const bool* listedKind = boolProp(*props, "IsVisible");
        // A room created as invisible stays hidden even with seats free; a room without the
        // property is treated as a visible one.
        room.setRoomVisible(!full && (!listedKind || *listedKind));
        room.setRoomOpen(!full);
    }
}

// The new master takes over the duties of the old one: the start and kick buttons, the panel for a
// room that is not full, and the writing of the counts.
void NetworkManager::onMasterClientSwitched(const NetPlayer&) {
    refreshMasterControls();
    RoomClient& room = RoomClient::of(world());
    show(CantStartPanel, room.isMasterClient() && room.roomPlayerCount() != room.roomMaxPlayers());
    writeRoomCounts();
}

void NetworkManager::StartGame() {
    RoomClient& room = RoomClient::of(world());
    if (!room.inRoom() || !room.isMasterClient()) return;
    // Set before the room is hidden and closed below, so that a count update arriving in between
    // does not undo it. onLeftRoom resets it.
    battleStarting_ = true;
    // Sent before the level is loaded, so that clients can show the loading panel first. It needs
    // a NetworkView on this same object; without one the call is skipped and the level still
    // loads.
    if (auto* view = getComponent<NetworkView>()) view->rpc(names::net::LoadingScreen, RpcTarget::All);
    // Everyone plays the room's map, whoever is master now.
    int map = mapIndex;
    if (const net::PropList* props = room.roomProperties())
        if (const std::int32_t* m = intProp(*props, "mapIndex")) map = *m;
    room.setRoomVisible(false);
    room.setRoomOpen(false);
    room.loadLevel(map);
}

void NetworkManager::LoadingScreen() {
    RoomClient& room = RoomClient::of(world());
    // In a room the call takes effect only if it comes from the master or carries sender number 0,
    // so another player cannot send everyone to the loading panel.
    if (room.inRoom() && !room.senderIsMaster() && room.currentSender() != 0) return;
    openMenu("LoadingScreen");
}

void NetworkManager::LoadScene() {
    RoomClient& room = RoomClient::of(world());
    if (room.inRoom() && room.isMasterClient()) room.loadLevel(mapIndex);
}

// The loading panel stays until onLeftRoom opens the main one.
void NetworkManager::LeaveRoom() {
    RoomClient::of(world()).leaveRoom();
    openMenu("LoadingScreen");
}

void NetworkManager::KickPlayer(const NetPlayer& player) {
    RoomClient& room = RoomClient::of(world());
    // Tested here as well as on the button, since the master may have changed after the button was
    // shown.
    if (room.isMasterClient() && player.actorNumber != room.localActor()) room.kick(player.actorNumber);
}

void NetworkManager::onLeftRoom() {
    Log::info("Left Room Done");
    // Otherwise the next room this client is master of would not open and close with its player
    // count.
    battleStarting_ = false;
    openMenu("MainMenu");
    RoomClient& room = RoomClient::of(world());
    // The lobby has to be joined again after a room: update() polls for rooms only while inLobby()
    // holds. If the room was left because the connection dropped, there is nothing to join.
    if (room.isConnected()) room.joinLobby(sqlLobby.name, sqlLobby.kind);
}

void NetworkManager::onDisconnected(const std::string&) {
    Log::info("Disconnected");
    openMenu("Disconnected");
}

void NetworkManager::Reconect() {
    RoomClient& room = RoomClient::of(world());
    // connect() on a live connection would join the lobby once more, so it is called only when the
    // connection is gone.
    if (!room.isConnected()) connect();
}

void NetworkManager::QuitGame() { Application::quit(); }

void NetworkManager::onConnectedToMaster() {
    Log::info("Connected To Master Done");
    RoomClient::of(world()).joinLobby(sqlLobby.name, sqlLobby.kind);
}

// Runs after each return to the lobby, which also brings the friends' online state up to date.
void NetworkManager::onJoinedLobby() {
    Log::info("Joined lobby Done");
    lookUpFriends();
}

// ---- friends ----

void NetworkManager::DoneButton() { startCoroutine(Name("addFriend")); }

// Checks the typed name, then saves it under the next slot in both the file and the stored count,
// so that start() finds the two in agreement. After a second's wait all friends are looked up, the
// new one included.
Coroutine NetworkManager::addFriend() {
    const std::string id = _FindFriendsInputField ? _FindFriendsInputField->text() : std::string();
    if (!friends::isStorableId(id)) {
        Log::warning("a friend's name must be plain text of at most " + std::to_string(net::limits::MaxUserId) +
                     " bytes; not added");
        co_return;
    }
    _Friends[_FriendsNumber] = id;
    friends::write(friends::filePath(), _Friends);
    ++_FriendsNumber;
    Settings::setInt(names::key::FriendsLength.name, _FriendsNumber);
    co_await wait(1.0f);
    lookUpFriends();
}

void NetworkManager::lookUpFriends() {
    RoomClient& room = RoomClient::of(world());
    // One request per friend; onFriendListUpdate touches only the friends named in an answer, so
    // separate answers do not remove one another's entries.
    for (const auto& [slot, id] : _Friends) room.findFriends({id});
}

void NetworkManager::onFriendListUpdate(const std::vector<net::FriendInfo>& infos) {
    for (const net::FriendInfo& f : infos) {
        auto it = _FriendList.find(f.userId);
        if (f.online) {
            // A friend who already has a live entry does not get a second one.
            if (it != _FriendList.end() && it->second) continue;
            if (!_FriendItem) continue;
            GameObject* o = scene().instantiate(*_FriendItem, Vec3::zero(), Quat::identity(), _FriendContent.get());
            // The kv:: prefix is needed because the member _FriendItem, the template, hides the
            // class of the same name here.
            if (kv::_FriendItem* e = o ? o->getComponent<kv::_FriendItem>() : nullptr) {
                e->setFriendInfo(f);
                _FriendList.insert_or_assign(f.userId, Ref<kv::_FriendItem>(e));
            }
        } else if (it != _FriendList.end()) {
            // An offline friend loses the entry and the map slot, so a later online answer creates
            // it afresh.
            if (kv::_FriendItem* e = it->second.get()) scene().destroy(&e->gameObject());
            _FriendList.erase(it);
        }
    }
}

} // namespace kv
