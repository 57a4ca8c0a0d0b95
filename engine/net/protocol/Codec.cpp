/*
 * Frames messages as packets: a version byte, a type byte, then the fields written or read by the
 * message's own io method. Encoding and decoding each have one template shared by both directions,
 * which differ only in the variant and its type base. The type byte is that base plus the variant
 * index, so the order of alternatives is part of the protocol. Field errors collect in the writer
 * or reader and are checked once the whole message has been processed.
 */
#include "engine/net/protocol/Codec.h"

#include <array>
#include <utility>

#include "engine/net/protocol/WireCodec.h"

namespace kv::net {
namespace {

// Entries must stand in the same order as the ClientMessage alternatives. The assertions below
// compare only the counts, so a swapped pair would compile and give wrong names.
constexpr const char* ClientNames[] = {
    "Hello", "KeepAlive", "SetNickname", "SetUserId", "JoinLobby", "LeaveLobby", "GetRoomList", "CreateRoom",
    "JoinRoom", "JoinOrCreate", "JoinRandom", "LeaveRoom", "SetRoomProps", "SetPlayerProps", "SetRoomFlags",
    "SendMessage", "Instantiate", "Destroy", "Stream", "LoadScene", "FindFriends", "Kick", "Ping", "Ack"};
constexpr const char* ServerNames[] = {
    "Welcome", "Disconnect", "RequestFailed", "JoinedLobby", "LeftLobby", "RoomList", "CreatedRoom",
    "JoinedRoom", "ReplayDone", "LeftRoom", "PlayerEntered", "PlayerLeft", "MasterSwitched",
    "RoomPropsChanged", "PlayerPropsChanged", "NicknameChanged", "RoomFlagsChanged", "Message",
    "Instantiated", "Destroyed", "StreamData", "SceneLoad", "FriendsList", "Pong", "AppStats", "Ack", "RoomElsewhere"};
static_assert(std::size(ClientNames) == std::variant_size_v<ClientMessage>);
static_assert(std::size(ServerNames) == std::variant_size_v<ServerMessage>);
// Keeps the two type ranges apart: 24 client messages take 1 to 24, well below 64.
static_assert(ServerTypeBase > ClientTypeBase + std::variant_size_v<ClientMessage>);

template <class V>
bool encodeAny(const V& m, std::uint8_t base, std::vector<std::uint8_t>& out, std::string* error) {
    WireWriter w;
    // Borrows the caller's vector as the write buffer, so its capacity is reused from packet to
    // packet. It must be swapped back before any return.
    w.buffer().swap(out);
    w.buffer().clear();
    w.u8(limits::ProtocolVersion);
    // SendMessage has index 15, so its type byte is 15 + 1 = 16.
    w.u8(static_cast<std::uint8_t>(base + m.index()));
    std::visit([&](const auto& msg) { w.obj(msg); }, m);
    // Tested only while no field has failed, so an earlier error keeps its own message.
    if (w.ok() && w.buffer().size() > limits::MaxPacketBytes) w.fail("packet too large");
    w.buffer().swap(out);
    if (!w.ok()) {
        if (error) *error = w.error();
        out.clear();
        return false;
    }
    return true;
}

// One decoder per alternative of V, chosen by the type byte.
template <class V, std::size_t... I>
bool decodeAt(std::size_t index, WireReader& r, V& out, std::index_sequence<I...>) {
    using Fn = void (*)(WireReader&, V&);
    // Each entry builds its alternative inside the output variant and reads the fields straight
    // into it. The output is therefore overwritten even when reading fails later, and callers must
    // ignore it after a false return.
    static constexpr std::array<Fn, sizeof...(I)> table = {+[](WireReader& rd, V& o) {
        auto& msg = o.template emplace<I>();
        rd.obj(msg);
    }...};
    // False means only that no such type exists; field errors stay in the reader for the caller to
    // check.
    if (index >= table.size()) return false;
    table[index](r, out);
    return true;
}

template <class V>
bool decodeAny(std::span<const std::uint8_t> packet, std::uint8_t base, V& out, std::string* error) {
    auto bad = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    if (packet.size() > limits::MaxPacketBytes) return bad("packet too large");
    if (packet.size() < 2) return bad("truncated");
    if (packet[0] != limits::ProtocolVersion) return bad("wrong protocol version");
    std::uint8_t type = packet[1];
    // Without this test the subtraction below could go negative and turn into a huge index.
    if (type < base) return bad("unknown message type");
    WireReader r(packet.subspan(2));
    if (!decodeAt(type - base, r, out, std::make_index_sequence<std::variant_size_v<V>>{}))
        return bad("unknown message type");
    // Comes before the trailing check so that a field error is reported as itself, not as leftover
    // bytes.
    if (!r.ok()) return bad(r.error());
    // A packet must be used up exactly; extra bytes after a valid message refuse all of it.
    if (!r.atEnd()) return bad("trailing bytes");
    return true;
}

} // namespace

std::uint8_t messageType(const ClientMessage& m) { return static_cast<std::uint8_t>(ClientTypeBase + m.index()); }
std::uint8_t messageType(const ServerMessage& m) { return static_cast<std::uint8_t>(ServerTypeBase + m.index()); }

// Type 16 gives ClientNames[15], SendMessage, and 81 gives ServerNames[17], Message. The gap from
// 25 to 63 is unknown.
const char* messageName(std::uint8_t type) {
    if (type >= ClientTypeBase && type < ClientTypeBase + std::size(ClientNames)) return ClientNames[type - ClientTypeBase];
    if (type >= ServerTypeBase && type < ServerTypeBase + std::size(ServerNames)) return ServerNames[type - ServerTypeBase];
    return "unknown";
}

bool encode(const ClientMessage& m, std::vector<std::uint8_t>& out, std::string* error) {
    return encodeAny(m, ClientTypeBase, out, error);
}
bool encode(const ServerMessage& m, std::vector<std::uint8_t>& out, std::string* error) {
    return encodeAny(m, ServerTypeBase, out, error);
}
bool decode(std::span<const std::uint8_t> packet, ClientMessage& out, std::string* error) {
    return decodeAny(packet, ClientTypeBase, out, error);
}
bool decode(std::span<const std::uint8_t> packet, ServerMessage& out, std::string* error) {
    return decodeAny(packet, ServerTypeBase, out, error);
}

// Measures by really encoding into a temporary writer, so the result follows the wire format; the
// two header bytes are not counted.
std::size_t encodedSize(const PropList& props) {
    WireWriter w;
    w.props(props);
    return w.buffer().size();
}

// There is no default label, so compilers can warn when a new code lacks a case. Values outside
// the enumerators reach the last return.
const char* errorCodeName(ErrorCode c) {
    switch (c) {
    case ErrorCode::None: return "none";
    case ErrorCode::NotFound: return "not found";
    case ErrorCode::Full: return "full";
    case ErrorCode::Closed: return "closed";
    case ErrorCode::WrongPassword: return "wrong password";
    case ErrorCode::NameTaken: return "name taken";
    case ErrorCode::NoMatch: return "no match";
    case ErrorCode::BadRequest: return "bad request";
    case ErrorCode::NotAllowed: return "not allowed";
    case ErrorCode::TooManyAttempts: return "too many attempts";
    }
    return "unknown";
}

} // namespace kv::net
