#pragma once
// Every message of the room-service protocol. A packet is:
//   u8 protocol version, u8 message type, the message's fields (see WireCodec.h).
// The type byte is the message's position in ClientMessage (1-based) or ServerMessage
// (64-based): add new messages at the end of a list and never reorder them.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/net/protocol/Arg.h"
#include "engine/net/protocol/ErrorCode.h"
#include "engine/net/protocol/Limits.h"

namespace kv::net {

// Default lobbies push their room list and its changes to members; Sql lobbies answer
// room-list queries with a filter.
enum class LobbyKind : std::uint8_t { Default = 0, Sql = 1, Last = Sql };

// Who receives a message. Buffered ones are also kept for players who join later.
enum class Target : std::uint8_t { All = 0, Others, MasterClient, AllBuffered, OthersBuffered, Last = OthersBuffered };

// A switch in a request: leave as it is, turn off, turn on.
enum class FlagChange : std::uint8_t { Keep = 0, Off, On, Last = On };

struct LobbyRef {
    std::string name;  // "" is the default lobby
    LobbyKind kind = LobbyKind::Default;
    bool operator==(const LobbyRef&) const = default;
    template <class IO> void io(IO& io) { io.text(name, limits::MaxLobbyName), io.enumU8(kind, LobbyKind::Last); }
};

// A scene by build index (-1: none) or by name.
struct SceneRef {
    std::int32_t index = -1;
    std::string name;
    bool empty() const { return index < 0 && name.empty(); }
    bool operator==(const SceneRef&) const = default;
    template <class IO> void io(IO& io) { io.i32(index), io.text(name, limits::MaxSceneName); }
};

struct RoomOptions {
    std::int32_t maxPlayers = 0;  // 0: the server's cap
    bool open = true;
    bool visible = true;
    PropList props;
    std::vector<std::string> lobbyKeys;  // properties listed with the room, in this order
    bool publishUserId = false;
    std::string password;  // "" for none; the server keeps only a salted hash
    template <class IO> void io(IO& io) {
        io.i32(maxPlayers), io.boolean(open), io.boolean(visible), io.props(props);
        io.texts(lobbyKeys, limits::MaxLobbyKeys, limits::MaxPropKey);
        io.boolean(publishUserId), io.text(password, limits::MaxPassword);
    }
};

// A room as the lobby lists it. Never carries the password.
struct RoomInfo {
    std::string name;
    std::int32_t playerCount = 0;
    std::int32_t maxPlayers = 0;
    bool open = true;
    bool hasPassword = false;
    PropList props;        // the lobby-visible properties only
    bool removed = false;  // the room has left the list
    bool operator==(const RoomInfo&) const = default;
    template <class IO> void io(IO& io) {
        io.text(name, limits::MaxRoomName), io.i32(playerCount), io.i32(maxPlayers), io.boolean(open);
        io.boolean(hasPassword), io.props(props), io.boolean(removed);
    }
};

struct PlayerInfo {
    std::int32_t actor = 0;
    std::string nickname;
    std::string userId;  // empty unless the room publishes user ids
    PropList props;
    template <class IO> void io(IO& io) {
        io.i32(actor), io.text(nickname, limits::MaxNickname), io.text(userId, limits::MaxUserId), io.props(props);
    }
};

struct FriendInfo {
    std::string userId;
    bool online = false;
    std::string roomName;  // empty when not in a room
    template <class IO> void io(IO& io) {
        io.text(userId, limits::MaxUserId), io.boolean(online), io.text(roomName, limits::MaxRoomName);
    }
};

// ---- client to server ---------------------------------------------------------------------
namespace c2s {

struct Hello {
    std::string nickname, userId;
    // Non-empty: the token of a room place this client held before its link dropped.
    std::string resumeToken;
    // With a token: how many reliable packets the client took from the server on that link
    // (what came after them is sent again).
    std::uint32_t received = 0;
    template <class IO> void io(IO& io) {
        io.text(nickname, limits::MaxNickname), io.text(userId, limits::MaxUserId), io.text(resumeToken, limits::MaxResumeToken);
        io.u32(received);
    }
};
struct KeepAlive {
    template <class IO> void io(IO&) {}
};
struct SetNickname {
    std::string nickname;
    template <class IO> void io(IO& io) { io.text(nickname, limits::MaxNickname); }
};
struct SetUserId {
    std::string userId;
    template <class IO> void io(IO& io) { io.text(userId, limits::MaxUserId); }
};
struct JoinLobby {
    LobbyRef lobby;
    template <class IO> void io(IO& io) { io.obj(lobby); }
};
struct LeaveLobby {
    template <class IO> void io(IO&) {}
};
// Without a lobby: the one the client is in, else the default lobby. "" filter: every listed room.
struct GetRoomList {
    std::optional<LobbyRef> lobby;
    std::string filter;
    template <class IO> void io(IO& io) { io.opt(lobby), io.text(filter, limits::MaxFilter); }
};
// An empty name asks the server to choose a unique one.
struct CreateRoom {
    std::string name;
    RoomOptions options;
    std::optional<LobbyRef> lobby;
    template <class IO> void io(IO& io) { io.text(name, limits::MaxRoomName), io.obj(options), io.opt(lobby); }
};
struct JoinRoom {
    std::string name, password;
    template <class IO> void io(IO& io) { io.text(name, limits::MaxRoomName), io.text(password, limits::MaxPassword); }
};
// Joins the room, or creates it with `options` when it does not exist. options.password is
// checked on the join path and set on the create path.
struct JoinOrCreate {
    std::string name;
    RoomOptions options;
    std::optional<LobbyRef> lobby;
    template <class IO> void io(IO& io) { io.text(name, limits::MaxRoomName), io.obj(options), io.opt(lobby); }
};
// Rooms with a password, closed, hidden or full rooms are never picked.
struct JoinRandom {
    PropList expected;          // lobby-visible properties that must be equal
    std::int32_t maxPlayers = 0;  // 0: any
    std::string filter;         // Sql lobbies: a filter as in GetRoomList
    std::optional<LobbyRef> lobby;
    template <class IO> void io(IO& io) {
        io.props(expected), io.i32(maxPlayers), io.text(filter, limits::MaxFilter), io.opt(lobby);
    }
};
struct LeaveRoom {
    template <class IO> void io(IO&) {}
};
struct SetRoomProps {
    PropList props;
    template <class IO> void io(IO& io) { io.props(props); }
};
struct SetPlayerProps {
    PropList props;
    template <class IO> void io(IO& io) { io.props(props); }
};
struct SetRoomFlags {
    FlagChange open = FlagChange::Keep, visible = FlagChange::Keep;
    template <class IO> void io(IO& io) { io.enumU8(open, FlagChange::Last), io.enumU8(visible, FlagChange::Last); }
};
struct SendMessage {
    std::int32_t viewId = 0;
    std::string name;
    Target target = Target::All;
    ArgList args;
    template <class IO> void io(IO& io) {
        io.i32(viewId), io.text(name, limits::MaxOperationName), io.enumU8(target, Target::Last), io.args(args);
    }
};
// viewIds[0] is the created object's own view; all come from the creator's range.
// A room object (the master client's to make) belongs to the room, not to its creator: it
// stays when the creator leaves, and whoever is the master client controls it.
struct Instantiate {
    std::string templateName;
    Vec3f position;
    Quatf rotation;
    std::vector<std::int32_t> viewIds;
    ArgList data;
    bool roomObject = false;
    template <class IO> void io(IO& io) {
        io.text(templateName, limits::MaxTemplateName), io.vec3(position), io.quat(rotation);
        io.i32s(viewIds, limits::MaxViewsPerCreation), io.args(data), io.boolean(roomObject);
    }
};
struct Destroy {
    std::int32_t viewId = 0;
    template <class IO> void io(IO& io) { io.i32(viewId); }
};
struct Stream {
    std::int32_t viewId = 0;
    Bytes data;
    template <class IO> void io(IO& io) { io.i32(viewId), io.bytes(data, limits::MaxStreamBytes); }
};
struct LoadScene {
    SceneRef scene;
    template <class IO> void io(IO& io) { io.obj(scene); }
};
struct FindFriends {
    std::vector<std::string> userIds;
    template <class IO> void io(IO& io) { io.texts(userIds, limits::MaxFriendsQuery, limits::MaxUserId); }
};
struct Kick {
    std::int32_t actor = 0;
    template <class IO> void io(IO& io) { io.i32(actor); }
};
struct Ping {
    std::uint32_t clientTimeMs = 0;
    template <class IO> void io(IO& io) { io.u32(clientTimeMs); }
};
// Reliable packets taken from the server on this link so far. Sent unreliably, now and then:
// the server forgets what is acknowledged and keeps the rest for a resume.
struct Ack {
    std::uint32_t received = 0;
    template <class IO> void io(IO& io) { io.u32(received); }
};

} // namespace c2s

using ClientMessage = std::variant<c2s::Hello, c2s::KeepAlive, c2s::SetNickname, c2s::SetUserId, c2s::JoinLobby,
                                   c2s::LeaveLobby, c2s::GetRoomList, c2s::CreateRoom, c2s::JoinRoom,
                                   c2s::JoinOrCreate, c2s::JoinRandom, c2s::LeaveRoom, c2s::SetRoomProps,
                                   c2s::SetPlayerProps, c2s::SetRoomFlags, c2s::SendMessage, c2s::Instantiate,
                                   c2s::Destroy, c2s::Stream, c2s::LoadScene, c2s::FindFriends, c2s::Kick,
                                   c2s::Ping, c2s::Ack>;

// ---- server to client ---------------------------------------------------------------------
namespace s2c {

struct Welcome {
    std::uint32_t serverTimeMs = 0;
    std::uint32_t sessionTimeoutMs = 0;  // send something at least this often
    template <class IO> void io(IO& io) { io.u32(serverTimeMs), io.u32(sessionTimeoutMs); }
};
// The last packet before the server closes the connection.
struct Disconnect {
    std::string cause;  // "kicked", "timeout", "malformed packet", "server shutdown", ...
    template <class IO> void io(IO& io) { io.text(cause, limits::MaxErrorText); }
};
// The cause a connection gets when no hello came in time after it opened.
inline constexpr std::string_view HelloTimeoutCause = "no hello";
// `request` is the type byte of the refused client message.
struct RequestFailed {
    std::uint8_t request = 0;
    ErrorCode code = ErrorCode::BadRequest;
    std::string message;
    template <class IO> void io(IO& io) {
        io.u8(request), io.enumU8(code, ErrorCode::Last), io.text(message, limits::MaxErrorText);
    }
};
struct JoinedLobby {
    LobbyRef lobby;
    template <class IO> void io(IO& io) { io.obj(lobby); }
};
struct LeftLobby {
    template <class IO> void io(IO&) {}
};
// full: the list replaces what the client had; otherwise entries are changes (removed ones
// carry `removed`).
struct RoomList {
    bool full = false;
    std::vector<RoomInfo> rooms;
    template <class IO> void io(IO& io) { io.boolean(full), io.list(rooms, limits::MaxRoomsListed); }
};
struct CreatedRoom {
    std::string name;
    template <class IO> void io(IO& io) { io.text(name, limits::MaxRoomName); }
};
// Followed by the room's cached creations and buffered messages, in the order they were
// sent, then ReplayDone.
struct JoinedRoom {
    std::string name;
    PropList props;
    std::vector<std::string> lobbyKeys;
    std::int32_t maxPlayers = 0;
    bool open = true, visible = true, hasPassword = false, publishUserId = false;
    std::vector<PlayerInfo> players;  // in join order
    std::int32_t localActor = 0;
    std::int32_t masterActor = 0;
    SceneRef scene;
    // The secret that resumes this place after a dropped link (within the server's grace).
    std::string resumeToken;
    // A resumed place: what the room kept follows as the messages the player missed, not as a
    // replay of its cache.
    bool resumed = false;
    // Resumed: how many reliable packets the server took from the client's dropped link (the
    // client sends what came after them again).
    std::uint32_t received = 0;
    template <class IO> void io(IO& io) {
        io.text(name, limits::MaxRoomName), io.props(props), io.texts(lobbyKeys, limits::MaxLobbyKeys, limits::MaxPropKey);
        io.i32(maxPlayers), io.boolean(open), io.boolean(visible), io.boolean(hasPassword), io.boolean(publishUserId);
        io.list(players, limits::MaxPlayersPerRoom), io.i32(localActor), io.i32(masterActor), io.obj(scene);
        io.text(resumeToken, limits::MaxResumeToken), io.boolean(resumed), io.u32(received);
    }
};
struct ReplayDone {
    template <class IO> void io(IO&) {}
};
struct LeftRoom {
    template <class IO> void io(IO&) {}
};
struct PlayerEntered {
    PlayerInfo player;
    template <class IO> void io(IO& io) { io.obj(player); }
};
struct PlayerLeft {
    std::int32_t actor = 0;
    template <class IO> void io(IO& io) { io.i32(actor); }
};
struct MasterSwitched {
    std::int32_t actor = 0;
    template <class IO> void io(IO& io) { io.i32(actor); }
};
// The written keys with their new values (nil: removed), sent to every player, the writer too.
struct RoomPropsChanged {
    PropList props;
    template <class IO> void io(IO& io) { io.props(props); }
};
struct PlayerPropsChanged {
    std::int32_t actor = 0;
    PropList props;
    template <class IO> void io(IO& io) { io.i32(actor), io.props(props); }
};
struct NicknameChanged {
    std::int32_t actor = 0;
    std::string nickname;
    template <class IO> void io(IO& io) { io.i32(actor), io.text(nickname, limits::MaxNickname); }
};
struct RoomFlagsChanged {
    bool open = true, visible = true;
    template <class IO> void io(IO& io) { io.boolean(open), io.boolean(visible); }
};
// `sender` is stamped by the server from the connection the message came on.
struct Message {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    std::string name;
    Target target = Target::All;
    ArgList args;
    std::uint32_t serverTimeMs = 0;
    template <class IO> void io(IO& io) {
        io.i32(sender), io.i32(viewId), io.text(name, limits::MaxOperationName), io.enumU8(target, Target::Last);
        io.args(args), io.u32(serverTimeMs);
    }
};
// A room object is controlled by the master client of the moment (MasterSwitched hands it
// over); `owner` still names its creator.
struct Instantiated {
    std::int32_t owner = 0;  // the creator's actor number
    std::string templateName;
    Vec3f position;
    Quatf rotation;
    std::vector<std::int32_t> viewIds;
    ArgList data;
    std::uint32_t serverTimeMs = 0;
    bool roomObject = false;
    template <class IO> void io(IO& io) {
        io.i32(owner), io.text(templateName, limits::MaxTemplateName), io.vec3(position), io.quat(rotation);
        io.i32s(viewIds, limits::MaxViewsPerCreation), io.args(data), io.u32(serverTimeMs), io.boolean(roomObject);
    }
};
// `by` is 0 when the server removed it (its owner left).
struct Destroyed {
    std::int32_t viewId = 0;
    std::int32_t by = 0;
    template <class IO> void io(IO& io) { io.i32(viewId), io.i32(by); }
};
struct StreamData {
    std::int32_t sender = 0;
    std::int32_t viewId = 0;
    Bytes data;
    template <class IO> void io(IO& io) { io.i32(sender), io.i32(viewId), io.bytes(data, limits::MaxStreamBytes); }
};
struct SceneLoad {
    SceneRef scene;
    std::int32_t by = 0;
    template <class IO> void io(IO& io) { io.obj(scene), io.i32(by); }
};
struct FriendsList {
    std::vector<FriendInfo> friends;
    template <class IO> void io(IO& io) { io.list(friends, limits::MaxFriendsQuery); }
};
struct Pong {
    std::uint32_t clientTimeMs = 0, serverTimeMs = 0;
    template <class IO> void io(IO& io) { io.u32(clientTimeMs), io.u32(serverTimeMs); }
};
struct AppStats {
    std::int32_t peersOnline = 0, rooms = 0, playersInRooms = 0;
    template <class IO> void io(IO& io) { io.i32(peersOnline), io.i32(rooms), io.i32(playersInRooms); }
};
// Reliable packets taken from the client on this link so far (as c2s::Ack).
struct Ack {
    std::uint32_t received = 0;
    template <class IO> void io(IO& io) { io.u32(received); }
};
// The answer to a join (by name, join-or-create or random) whose room another server of the
// fleet holds: the client connects to `address` ("host:port") and joins `name` there.
struct RoomElsewhere {
    std::string name;
    std::string address;
    template <class IO> void io(IO& io) { io.text(name, limits::MaxRoomName), io.text(address, limits::MaxAddress); }
};

} // namespace s2c

using ServerMessage = std::variant<s2c::Welcome, s2c::Disconnect, s2c::RequestFailed, s2c::JoinedLobby,
                                   s2c::LeftLobby, s2c::RoomList, s2c::CreatedRoom, s2c::JoinedRoom,
                                   s2c::ReplayDone, s2c::LeftRoom, s2c::PlayerEntered, s2c::PlayerLeft,
                                   s2c::MasterSwitched, s2c::RoomPropsChanged, s2c::PlayerPropsChanged,
                                   s2c::NicknameChanged, s2c::RoomFlagsChanged, s2c::Message, s2c::Instantiated,
                                   s2c::Destroyed, s2c::StreamData, s2c::SceneLoad, s2c::FriendsList, s2c::Pong,
                                   s2c::AppStats, s2c::Ack, s2c::RoomElsewhere>;

} // namespace kv::net
