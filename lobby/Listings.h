#pragma once
// A self-contained pair of list panels driven by the room service's events: the lobby's rooms
// (RoomListingsMenu of RoomListing entries) and the joined room's players (PlayerListingsMenu
// of PlayerListing entries, with a ready toggle whose state the master client records).

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/net/client/RoomCallbacks.h"
#include "engine/net/protocol/Messages.h"

namespace kv {

class RoomsCanvases;
class Text;
class Transform;
struct Template;

class RoomListing : public Component {
    KV_OPERATIONS(RoomListing)
public:
    Ref<Text> _text;
    net::RoomInfo RoomInfo;

    void SetRoomInfo(const net::RoomInfo& roomInfo);
    void OnClick_Button();
};

class RoomListingsMenu : public Component, public RoomCallbacks {
    KV_OPERATIONS(RoomListingsMenu)
public:
    Ref<Transform> _content;
    const Template* _roomListing = nullptr;
    std::vector<Ref<RoomListing>> _listings;
    Ref<RoomsCanvases> _roomsCanvases;

    void FirstInitialize(RoomsCanvases* canvases);
    void onRoomListUpdate(const std::vector<net::RoomInfo>& rooms, bool complete) override;
    void onJoinedRoom() override;
};

class PlayerListing : public Component, public RoomCallbacks {
    KV_OPERATIONS(PlayerListing)
public:
    Ref<Text> _text;
    NetPlayer Player;
    bool Ready = false;

    void SetPlayerInfo(const NetPlayer& player);
    void SetPlayerText(const NetPlayer& player);
    void onPlayerPropertiesUpdate(const NetPlayer& player, const std::vector<std::string>& keys) override;
};

class PlayerListingsMenu : public Component, public RoomCallbacks {
    KV_OPERATIONS(PlayerListingsMenu)
public:
    Ref<Transform> _content;
    const Template* _playerListing = nullptr;
    Ref<Text> _readyUpText;
    std::vector<Ref<PlayerListing>> _listings;
    Ref<RoomsCanvases> _roomsCanvases;
    bool _ready = false;

    void FirstInitialize(RoomsCanvases* canvases);
    void onEnable() override;
    void onDisable() override;
    void OnClick_StartGame();
    void OnClick_ReadyUp();
    // Network message to the master client: the sender's new ready state. The entry is the
    // one of the player the server stamped as sender; the player named in the message must be
    // that sender, or nothing changes.
    void RPC_ChangeReadyState(PlayerRef player, bool ready);

    void onPlayerEnteredRoom(const NetPlayer& player) override;
    void onPlayerLeftRoom(const NetPlayer& player) override;
    void onMasterClientSwitched(const NetPlayer& newMaster) override;

    PlayerListing* listingOf(int actorNumber) const;

private:
    void SetReadyUp(bool state);
    void addListing(const NetPlayer& player);
};

} // namespace kv
