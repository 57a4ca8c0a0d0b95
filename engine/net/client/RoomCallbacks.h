#pragma once
// Room-service events, delivered in the frame loop's first step to every active component
// of the scene that implements this interface (enabled or not), in creation order.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/net/protocol/Messages.h"

namespace kv {

struct NetPlayer {
    int actorNumber = 0;
    std::string nickName;
    std::string userId;
    bool isLocal = false;
    bool isMasterClient = false;
    net::PropList customProperties;
    bool operator==(const NetPlayer& o) const { return actorNumber == o.actorNumber; }
};

class RoomCallbacks {
public:
    virtual ~RoomCallbacks() = default;
    virtual void onConnectedToMaster() {}
    virtual void onDisconnected(const std::string& /*cause*/) {}
    virtual void onJoinedLobby() {}
    // complete: `rooms` is the whole list of the lobby; otherwise only changes (removed rooms flagged).
    virtual void onRoomListUpdate(const std::vector<net::RoomInfo>& /*rooms*/, bool /*complete*/) {}
    virtual void onRoomListFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void onCreatedRoom() {}
    virtual void onCreateRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void onJoinedRoom() {}
    virtual void onJoinRoomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void onJoinRandomFailed(int /*code*/, const std::string& /*message*/) {}
    virtual void onLeftRoom() {}
    virtual void onPlayerEnteredRoom(const NetPlayer& /*player*/) {}
    virtual void onPlayerLeftRoom(const NetPlayer& /*player*/) {}
    virtual void onMasterClientSwitched(const NetPlayer& /*newMaster*/) {}
    virtual void onRoomPropertiesUpdate(const std::vector<std::string>& /*changedKeys*/) {}
    virtual void onPlayerPropertiesUpdate(const NetPlayer& /*player*/, const std::vector<std::string>& /*keys*/) {}
    virtual void onFriendListUpdate(const std::vector<net::FriendInfo>& /*friends*/) {}
    virtual void onRequestFailed(const std::string& /*request*/, int /*code*/, const std::string& /*message*/) {}
};

} // namespace kv
