#pragma once
// What a RoomSession reports. The caller drains them once per frame (RoomSession::poll).

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "engine/net/protocol/Messages.h"

namespace kv::net {

// The room as this client sees it.
struct RoomState {
    std::string name;
    PropList props;
    std::vector<std::string> lobbyKeys;
    std::int32_t maxPlayers = 0;
    bool open = true, visible = true, hasPassword = false, publishUserId = false;
    std::vector<PlayerInfo> players;  // join order
    std::int32_t localActor = 0;
    std::int32_t masterActor = 0;
    SceneRef scene;

    const PlayerInfo* player(std::int32_t actor) const;
};

namespace ev {

struct Connected {};
struct Disconnected {
    std::string cause;  // "kicked", "timeout", "server shutdown", "client disconnect", "connection lost", ...
};
struct JoinedLobby {
    LobbyRef lobby;
};
struct LeftLobby {};
struct AppStats {
    std::int32_t peersOnline = 0, rooms = 0, playersInRooms = 0;
};
// full: `rooms` is the whole list (RoomSession::roomList() now equals it); otherwise changes,
// removed rooms flagged.
struct RoomList {
    bool full = false;
    std::vector<RoomInfo> rooms;
};
struct RoomListFailed {
    ErrorCode code = ErrorCode::BadRequest;
    std::string message;  // e.g. a filter's parse error
};
struct CreatedRoom {
    std::string name;
};
struct CreateFailed {
    ErrorCode code = ErrorCode::BadRequest;
    std::string message;
};
struct Instantiated {
    std::int32_t owner = 0;  // the creator
    std::string templateName;
    Vec3f position;
    Quatf rotation;
    std::vector<std::int32_t> viewIds;
    ArgList data;
    std::uint32_t serverTimeMs = 0;
    bool roomObject = false;  // the room's: the master client of the moment controls it
};
struct MessageReceived {
    std::int32_t sender = 0;  // stamped by the server
    std::int32_t viewId = 0;
    std::string name;
    Target target = Target::All;
    ArgList args;
    std::uint32_t serverTimeMs = 0;
};
struct Destroyed {
    std::int32_t viewId = 0;
    std::int32_t by = 0;  // 0: removed by the server because its owner left
};
using CachedEvent = std::variant<Instantiated, MessageReceived, Destroyed>;
// The room is entered: its state, then what it kept for joiners in the order it was sent.
struct JoinedRoom {
    RoomState room;
    std::vector<CachedEvent> cached;
};
struct JoinFailed {  // join by name and join-or-create
    ErrorCode code = ErrorCode::BadRequest;
    std::string message;
};
struct JoinRandomFailed {
    ErrorCode code = ErrorCode::NoMatch;
    std::string message;
};
struct LeftRoom {};
// The link dropped and came back within the server's grace: the same actor, its objects kept;
// what the room said meanwhile follows as ordinary events.
struct Resumed {};
struct PlayerEntered {
    PlayerInfo player;
};
struct PlayerLeft {
    std::int32_t actor = 0;
    PlayerInfo player;  // as it was
};
struct MasterSwitched {
    std::int32_t newMaster = 0;
    std::int32_t previous = 0;
};
struct RoomPropsChanged {
    std::vector<std::string> keys;  // written keys, in order
};
struct PlayerPropsChanged {
    std::int32_t actor = 0;
    std::vector<std::string> keys;
    bool nickname = false;  // the nickname changed (keys then empty)
};
struct RoomFlagsChanged {
    bool open = true, visible = true;
};
struct StreamData {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    Bytes data;
};
struct SceneLoadRequested {
    SceneRef scene;
    std::int32_t by = 0;
};
struct FriendsList {
    std::vector<FriendInfo> friends;
};
struct Pong {
    double roundTripMs = 0;
    std::uint32_t serverTimeMs = 0;
};
// A refusal of any other request (kick, property writes, scene load, destroy, ...).
struct RequestFailed {
    std::uint8_t request = 0;  // the request's type byte; messageName() names it
    ErrorCode code = ErrorCode::BadRequest;
    std::string message;
};

} // namespace ev

using SessionEvent =
    std::variant<ev::Connected, ev::Disconnected, ev::JoinedLobby, ev::LeftLobby, ev::AppStats, ev::RoomList,
                 ev::RoomListFailed, ev::CreatedRoom, ev::CreateFailed, ev::JoinedRoom, ev::JoinFailed,
                 ev::JoinRandomFailed, ev::LeftRoom, ev::PlayerEntered, ev::PlayerLeft, ev::MasterSwitched,
                 ev::RoomPropsChanged, ev::PlayerPropsChanged, ev::RoomFlagsChanged, ev::MessageReceived,
                 ev::Instantiated, ev::Destroyed, ev::StreamData, ev::SceneLoadRequested, ev::FriendsList, ev::Pong,
                 ev::RequestFailed, ev::Resumed>;

} // namespace kv::net
