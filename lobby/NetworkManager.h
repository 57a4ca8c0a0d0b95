#pragma once
// The online half of the main menu: it connects to the room service, names the player, joins
// the game's filterable lobby and keeps its rooms on screen, creates public and password rooms,
// joins by list entry, typed name, password or at random, shows the joined room's players with
// the master client's kick and start buttons, and keeps a friends list saved on the device.
// Its object stays inactive until the player chooses online play.
//
// Room-level writes are the master client's: it writes "MaxPlayers" and "PlayersCount" and
// opens or closes the room on every join and leave (the server refuses anyone else's); an
// invisible room ("IsVisible" false) is never made visible. A room's password is a create
// option held by the server; the lobby sees an empty "Password".

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/net/client/RoomCallbacks.h"
#include "engine/net/protocol/Messages.h"

namespace kv {

class GameObject;
class InputField;
class RoomItem;
class Text;
class Transform;
class _FriendItem;
struct Template;

namespace net {
class LoopbackHub;
}

class NetworkManager : public Component, public RoomCallbacks {
    KV_OPERATIONS(NetworkManager)
public:
    static inline ClassWide<Ref<NetworkManager>> Instance;
    // Where the room service is: "host:port" over UDP, or an in-process hub (tests).
    static inline ClassWide<std::string> ServerAddress{std::string("127.0.0.1:7777")};
    static inline ClassWide<net::LoopbackHub*> LoopbackServer{nullptr};

    net::LobbyRef sqlLobby{"customSqlLobby", net::LobbyKind::Sql};
    static constexpr const char* MapFilter = "C0";
    float GetRoomPerMinute = 0;
    bool GetRoom = false;
    int FindMapIndex = 0;
    // Room entries on screen.
    int RoomsInLobby = 0;
    int RoomsLimit = 20;
    Ref<InputField> _roomNameInputField;
    int mapIndex = 2;
    std::uint8_t maxPlayer = 4;
    Ref<InputField> passwordInputField;
    Ref<GameObject> passwordPanel;
    bool IsOpen = true;
    bool canCreateRoom = false;
    // false: the room to create stays out of every list and random join; it is joined by its
    // exact name (and its password, when it has one).
    bool IsVisible = true;
    // Picture k shows the map of build index k + 1.
    std::vector<std::string> mapsImgs;
    Ref<InputField> _playerNameInputField;
    const Template* _playerItem = nullptr;
    Ref<Transform> _playerContent;
    Ref<Text> _roomNameText;
    const Template* _roomItem = nullptr;
    Ref<Transform> _roomContent;
    std::map<std::string, Ref<RoomItem>> _roomList;
    Ref<InputField> _enterRoomNameInputField;
    Ref<InputField> enterpasswordInputField;
    Ref<GameObject> enterpasswordPanel;
    std::vector<net::RoomInfo> _roomListInfo;
    Ref<GameObject> StartButton;
    Ref<GameObject> CantStartPanel;
    std::uint8_t maxPlayersFillter = 8;
    int mapsFillter = 1;
    Ref<Text> _ErrorsText;
    const Template* _FriendItem = nullptr;
    Ref<Transform> _FriendContent;
    std::map<std::string, Ref<kv::_FriendItem>> _FriendList;
    Ref<InputField> _FindFriendsInputField;
    int _FriendsNumber = 0;
    std::map<int, std::string> _Friends;

    void awake() override;
    void start() override;
    void update() override;

    // ---- buttons
    void CreatRoom();
    // Public also makes the room listed again; private keeps the choice of InvisibleRoom.
    void PrivateOrPublicRoom(bool isOpen);
    void InvisibleRoom();
    void CreatePrivateRoom();
    void ChooseMap(int _indexmap);
    void MaxPlayerInRoom(int _maxPlayers);
    void JoinRoom(std::string roomName);
    void JoinRoomWithName();
    void joinPrivateRoom();
    void joindRandomRoomButton();
    void MaxplayerRandomFillter(int Maxplayers);
    void MapsRandomFillter(int maps);
    void joinRandomRoom();
    void GetMap(int mapIndex);
    void UpdateRoomList();
    void StartGame();
    void LeaveRoom();
    void KickPlayer(const NetPlayer& player);
    void Reconect();
    void QuitGame();
    void DoneButton();
    void LoadScene();
    // Network message: opens the loading panel (honoured from the master client only).
    void LoadingScreen();

    // Opens the password panel for one room; its confirm button joins that room only.
    void askPassword(const std::string& roomName);
    // The room the password panel was opened for (empty when it is closed).
    const std::string& passwordRoom() const { return passwordRoom_; }

    Coroutine addFriend();
    void lookUpFriends();

    // ---- the room service
    void onConnectedToMaster() override;
    void onJoinedLobby() override;
    void onRoomListUpdate(const std::vector<net::RoomInfo>& rooms, bool complete) override;
    void onCreatedRoom() override;
    void onCreateRoomFailed(int code, const std::string& message) override;
    void onJoinedRoom() override;
    void onJoinRoomFailed(int code, const std::string& message) override;
    void onJoinRandomFailed(int code, const std::string& message) override;
    void onPlayerEnteredRoom(const NetPlayer& player) override;
    void onPlayerLeftRoom(const NetPlayer& player) override;
    void onRoomPropertiesUpdate(const std::vector<std::string>& changedKeys) override;
    void onMasterClientSwitched(const NetPlayer& newMaster) override;
    void onLeftRoom() override;
    void onDisconnected(const std::string& cause) override;
    void onFriendListUpdate(const std::vector<net::FriendInfo>& friends) override;

private:
    void connect();
    void openMenu(const std::string& name);
    void showError(const std::string& message);
    void requestRooms(const std::string& filter);
    void clearRooms();
    void addPlayerEntry(const NetPlayer& player);
    // The master client's share of a join or leave: the counts, then open and visible.
    void writeRoomCounts();
    void refreshMasterControls();

    std::string passwordRoom_;
    // A room asked for by its typed name alone (it is on no list): told it needs a password,
    // the panel asks for one.
    std::string byName_;
    std::string appliedNick_;
    bool battleStarting_ = false;
};

} // namespace kv
