#pragma once
// The entries of the lobby's lists that NetworkManager makes and fills: a room of the lobby,
// a player of the joined room (with the master client's kick button) and an online friend.

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/net/client/RoomCallbacks.h"
#include "engine/net/protocol/Messages.h"

namespace kv {

class GameObject;
class Image;
class Text;
class Transform;

class RoomItem : public Component {
    KV_OPERATIONS(RoomItem)
public:
    Ref<Text> roomNameText;
    net::RoomInfo _roomInfo;
    bool IsOpen = true;
    Ref<Image> mapImg;
    Ref<Text> maxPlayerText;

    void setUpRoomInfo(const net::RoomInfo& roomInfo);
    void isOpen(bool _IsOpen);
    void setUpMapImg(int mapIndex);
    // Joins a public room; a private one opens the password panel for this room.
    void OnClick();
};

class PlayerItem : public Component, public RoomCallbacks {
    KV_OPERATIONS(PlayerItem)
public:
    Ref<Text> _playerNameText;
    NetPlayer _player;
    Ref<GameObject> KickButton;

    void SetUp(const NetPlayer& player);
    void KickPlayer();

    void onPlayerLeftRoom(const NetPlayer& player) override;
    void onLeftRoom() override;
};

class _FriendItem : public Component {
    KV_OPERATIONS(_FriendItem)
public:
    Ref<Text> friendNameText;
    Ref<Text> friendRoomText;

    void setFriendInfo(const net::FriendInfo& info);
};

// Containers of list entries.
struct Transforms {
    // Destroys every child of `t`, from the last to the first.
    static void DestroyChildren(Transform* t);
};

} // namespace kv
