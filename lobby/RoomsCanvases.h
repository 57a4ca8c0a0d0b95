#pragma once
// The rooms canvases, a self-contained screen pair around the list panels (the lobby's rooms
// with a create menu, and the joined room with a leave button); the random number a player
// shows the room; and the components that strip networked behaviours in offline play.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/net/client/RoomCallbacks.h"
#include "engine/net/protocol/Messages.h"

namespace kv {

class CreateOrJoinRoomCanvas;
class CreateRoomMenu;
class CurrentRoomCanvas;
class LeaveRoomMenu;
class PlayerListingsMenu;
class RoomListingsMenu;
class Text;

class RoomsCanvases : public Component {
    KV_OPERATIONS(RoomsCanvases)
public:
    Ref<CreateOrJoinRoomCanvas> _createOrJoinRoomCanvas;
    Ref<CurrentRoomCanvas> _currentRoomCanvas;

    void awake() override;
    CurrentRoomCanvas* currentRoomCanvas() const { return _currentRoomCanvas.get(); }
};

class CreateOrJoinRoomCanvas : public Component {
    KV_OPERATIONS(CreateOrJoinRoomCanvas)
public:
    Ref<CreateRoomMenu> _creatRoomMenu;
    Ref<RoomListingsMenu> _roomListingsMenu;
    Ref<RoomsCanvases> _roomCanvases;

    void FirstInitialize(RoomsCanvases* canvases);
};

class CurrentRoomCanvas : public Component {
    KV_OPERATIONS(CurrentRoomCanvas)
public:
    Ref<PlayerListingsMenu> _playerListingsMenu;
    Ref<kv::LeaveRoomMenu> _leaveRoomMenu;
    Ref<RoomsCanvases> _roomCanvases;

    kv::LeaveRoomMenu* LeaveRoomMenu() const { return _leaveRoomMenu.get(); }
    void FirstInitialize(RoomsCanvases* canvases);
    void Show();
    void Hide();
};

class CreateRoomMenu : public Component, public RoomCallbacks {
    KV_OPERATIONS(CreateRoomMenu)
public:
    Ref<Text> _roomName;
    Ref<RoomsCanvases> _roomCanvases;

    void FirstInitialize(RoomsCanvases* canvases);
    void OnClick_CreateRoom();
    void onCreatedRoom() override;
    void onCreateRoomFailed(int code, const std::string& message) override;
};

class LeaveRoomMenu : public Component {
    KV_OPERATIONS(LeaveRoomMenu)
public:
    Ref<RoomsCanvases> _roomsCanvases;

    void FirstInitialize(RoomsCanvases* canvases);
    void OnClick_LeaveRoom();
};

class RandomCustomPropertyGenerator : public Component {
    KV_OPERATIONS(RandomCustomPropertyGenerator)
public:
    Ref<Text> _text;
    net::PropList _myCustomProperties;

    // Draws 0 to 98 and shows it to the room as the player's "RandomNumber".
    void OnClick_Button();
};

class rmoveOnlineBes : public Component {
    KV_OPERATIONS(rmoveOnlineBes)
public:
    std::vector<Ref<Component>> _pvRemove;
    bool Offline = true;
    void awake() override;
};

class destroy_networkBehaviour : public Component {
    KV_OPERATIONS(destroy_networkBehaviour)
public:
    std::vector<Ref<Component>> network_destroy;
    void awake() override;
};

// Hears the room service's events and handles none.
class playerCountOnline : public Component, public RoomCallbacks {
    KV_OPERATIONS(playerCountOnline)
};

} // namespace kv
