/*
 * Checks the packet codec in both directions. Sample messages go through encode, decode and encode
 * again and must give the same bytes, while hand-written bad packets must come back from decode as
 * a particular error text. The encoder is held to the same limits as the decoder, so an oversized
 * message fails before it becomes a packet. The last test covers the rules for plain text and its
 * printable form. The sample lists follow the message variants, so a new message type needs a new
 * sample here.
 */
#include <gtest/gtest.h>

#include "engine/net/protocol/Codec.h"
#include "engine/net/protocol/TextRules.h"
#include "engine/net/protocol/WireCodec.h"

namespace kv::net {
namespace {

// The lobby keys name the two properties in the opposite order, so the round trip shows that the
// list keeps its own order.
RoomOptions sampleOptions() {
    RoomOptions o;
    o.maxPlayers = 8;
    o.open = false;
    o.props = {{"mapIndex", Arg(2)}, {"IsOpen", Arg(false)}};
    o.lobbyKeys = {"IsOpen", "mapIndex"};
    o.publishUserId = true;
    o.password = "pw";
    return o;
}

// Shared by the message samples and the test that compares values one by one. It holds both ends
// of the int range, and the lowest is written as a subtraction because 2147483648 does not fit an
// int before the minus sign applies.
const ArgList kArgs = {Arg(),
                       Arg(true),
                       Arg(-2147483647 - 1),
                       Arg(2147483647),
                       Arg(-0.5f),
                       Arg("chat line"),
                       Arg(Vec3f{1, -2, 3.5f}),
                       Arg(Quatf{0.1f, 0.2f, 0.3f, 0.9f}),
                       Arg(ActorRef{3}),
                       Arg(ViewRef{3001}),
                       Arg(Bytes{0, 255, 7}),
                       Arg(Arg::Array{Arg(1), Arg(Arg::Array{Arg("deep")})})};

std::vector<ClientMessage> clientSamples() {
    LobbyRef sql{"customSqlLobby", LobbyKind::Sql};
    // Optional and unusual values are mixed in on purpose: a lobby that is present in one message
    // and nullopt in another, a property with an empty value, and an Ack number above the signed
    // 32-bit range.
    return {c2s::Hello{"player417", "uid", "0123abcd", 300},
            c2s::KeepAlive{},
            c2s::SetNickname{"nick"},
            c2s::SetUserId{"user"},
            c2s::JoinLobby{sql},
            c2s::LeaveLobby{},
            c2s::GetRoomList{sql, "C0 BETWEEN 0 AND 3"},
            c2s::CreateRoom{"Desert", sampleOptions(), sql},
            c2s::JoinRoom{"Desert", "pw"},
            c2s::JoinOrCreate{"Desert", sampleOptions(), std::nullopt},
            c2s::JoinRandom{{{"C0", Arg(1)}}, 8, "C0 = 1", sql},
            c2s::LeaveRoom{},
            c2s::SetRoomProps{{{"PlayersCount", Arg(3)}, {"Gone", Arg()}}},
            c2s::SetPlayerProps{{{"RandomNumber", Arg(42)}}},
            c2s::SetRoomFlags{FlagChange::Off, FlagChange::On},
            c2s::SendMessage{1001, "Fire", Target::OthersBuffered, kArgs},
            c2s::Instantiate{"Soldier", {1, 2, 3}, {0, 0, 0, 1}, {1001, 1002}, {Arg("red")}},
            c2s::Destroy{1001},
            c2s::Stream{1001, {1, 2, 3, 4}},
            c2s::LoadScene{{2, "Battle"}},
            c2s::FindFriends{{"a", "b"}},
            c2s::Kick{2},
            c2s::Ping{123456789},
            c2s::Ack{4000000000u}};
}

// One sample for each alternative of ServerMessage. JoinedRoom carries the same player twice, so a
// list of nested records with their own properties is covered as well.
std::vector<ServerMessage> serverSamples() {
    PlayerInfo p{2, "nick", "uid", {{"RandomNumber", Arg(7)}}};
    RoomInfo r{"Desert", 3, 8, true, true, {{"C0", Arg(2)}}, false};
    s2c::JoinedRoom j{"Desert", {{"mapIndex", Arg(2)}}, {"mapIndex"}, 8, true, false, true, true, {p, p}, 2, 1, {2, ""}, "f00d", true, 77};
    return {s2c::Welcome{1000, 10000},
            s2c::Disconnect{"kicked"},
            s2c::RequestFailed{messageType<c2s::Kick>(), ErrorCode::NotAllowed, "only the master"},
            s2c::JoinedLobby{{"", LobbyKind::Default}},
            s2c::LeftLobby{},
            s2c::RoomList{true, {r, RoomInfo{"Gone", 0, 0, true, false, {}, true}}},
            s2c::CreatedRoom{"Desert"},
            j,
            s2c::ReplayDone{},
            s2c::LeftRoom{},
            s2c::PlayerEntered{p},
            s2c::PlayerLeft{2},
            s2c::MasterSwitched{3},
            s2c::RoomPropsChanged{{{"PlayersCount", Arg(3)}}},
            s2c::PlayerPropsChanged{2, {{"RandomNumber", Arg(8)}}},
            s2c::NicknameChanged{2, "new"},
            s2c::RoomFlagsChanged{false, false},
            s2c::Message{2, 1001, "Fire", Target::All, kArgs, 5000},
            s2c::Instantiated{2, "Soldier", {1, 2, 3}, {0, 0, 0, 1}, {2001}, {}, 5000},
            s2c::Destroyed{2001, 1},
            s2c::StreamData{2, 2001, {9, 8}},
            s2c::SceneLoad{{1, ""}, 1},
            s2c::FriendsList{{{"a", true, "Desert"}, {"b", false, ""}}},
            s2c::Pong{1, 2},
            s2c::AppStats{10, 2, 5},
            s2c::Ack{12}, s2c::RoomElsewhere{"far", "10.0.0.7:7777"}};
}

// Must return void, as the ASSERT macros require. A failed ASSERT leaves only this function, so
// the caller still goes on to the other list.
template <class V>
void checkRoundTrips(const std::vector<V>& samples, std::size_t expectedCount) {
    // Compares counts only, so a second sample of one type would hide a missing one; keep one
    // sample per type.
    ASSERT_EQ(samples.size(), expectedCount) << "a message type has no sample";
    for (const V& m : samples) {
        std::vector<std::uint8_t> bytes, again;
        std::string err;
        ASSERT_TRUE(encode(m, bytes, &err)) << messageName(messageType(m)) << ": " << err;
        EXPECT_EQ(bytes[0], limits::ProtocolVersion);
        EXPECT_EQ(bytes[1], messageType(m));
        V back;
        ASSERT_TRUE(decode(bytes, back, &err)) << messageName(messageType(m)) << ": " << err;
        EXPECT_EQ(back.index(), m.index());
        ASSERT_TRUE(encode(back, again));
        // Comparing the two encodings shows that decode lost or changed nothing that encode
        // writes, without comparing the messages field by field.
        EXPECT_EQ(again, bytes) << messageName(messageType(m));
        // Every shorter packet is refused, none read out of bounds (the sanitizer build checks).
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            // The cut packet gets its own buffer that ends at byte n. With a mere view of the full
            // packet, a read past the cut would still land in valid memory and go unnoticed.
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
            EXPECT_FALSE(decode(cut, back)) << messageName(messageType(m)) << " cut to " << n;
        }
    }
}

TEST(Protocol, EveryMessageRoundTripsAndEveryTruncationFails) {
    checkRoundTrips(clientSamples(), std::variant_size_v<ClientMessage>);
    checkRoundTrips(serverSamples(), std::variant_size_v<ServerMessage>);
}

TEST(Protocol, ArgumentValuesKeepKindAndValue) {
    c2s::SendMessage m{5, "op", Target::All, kArgs};
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(encode(ClientMessage(m), bytes));
    ClientMessage back;
    ASSERT_TRUE(decode(bytes, back));
    const auto& got = std::get<c2s::SendMessage>(back).args;
    // An ASSERT, because the loop below indexes both lists.
    ASSERT_EQ(got.size(), kArgs.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].type(), kArgs[i].type()) << i;
        EXPECT_EQ(got[i], kArgs[i]) << describe(kArgs[i]);
    }
}

// The two bytes that open a packet, version and then type; the bad packets below are built on
// them.
std::vector<std::uint8_t> header(std::uint8_t type) { return {limits::ProtocolVersion, type}; }

struct BadPacket {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* error;
};

TEST(Protocol, MalformedPacketsAreErrorValues) {
    const std::uint8_t send = messageType<c2s::SendMessage>();
    const std::uint8_t nick = messageType<c2s::SetNickname>();
    const std::uint8_t props = messageType<c2s::SetRoomProps>();
    // Takes the bytes by value, so sendHead can be extended for several cases and stay unchanged
    // itself.
    auto with = [](std::vector<std::uint8_t> h, std::initializer_list<std::uint8_t> tail) {
        h.insert(h.end(), tail);
        return h;
    };
    // A SendMessage prefix: view 1, name "x", target All, then the argument list.
    std::vector<std::uint8_t> sendHead = with(header(send), {2, 1, 'x', 0});
    std::vector<std::uint8_t> deep = sendHead;
    deep.push_back(1);
    // Runs MaxArgDepth + 1 times, one level past the limit. Each pair is the array kind and a
    // count of one, and the final 0 is the innermost value.
    for (int i = 0; i <= limits::MaxArgDepth; ++i) deep.insert(deep.end(), {11, 1});  // array of one array ...
    deep.push_back(0);
    // The error texts also fix the order of the checks. The over-long text has a length but no
    // characters, so its bound must be tested before the remaining bytes; MaxNickname + 1 must
    // stay below 128 to be a one-byte varint. In the varints, a fifth byte of 0x7F sets bits above
    // the 32nd and overflows, while 0x0F gives 4294967295, which fits and is refused only as a
    // list count. The bytes 0x80 0x00 spell zero in two bytes where one would do.
    const BadPacket cases[] = {
        {"empty", {}, "truncated"},
        {"header only half", {limits::ProtocolVersion}, "truncated"},
        {"other version", {limits::ProtocolVersion + 1, nick, 0}, "wrong protocol version"},
        {"unknown type", header(200), "unknown message type"},
        {"server type to the server", header(ServerTypeBase), "unknown message type"},
        {"trailing bytes", with(header(nick), {0, 0}), "trailing bytes"},
        {"text over its bound", with(header(nick), {static_cast<std::uint8_t>(limits::MaxNickname + 1)}), "text too long"},
        {"text longer than the packet", with(header(nick), {5, 'a'}), "truncated"},
        {"varint overflow", with(header(nick), {0xFF, 0xFF, 0xFF, 0xFF, 0x7F}), "varint overflow"},
        {"padded varint", with(header(nick), {0x80, 0x00}), "non-canonical varint"},
        {"endless varint", with(header(nick), {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}), "varint overflow"},
        {"huge count", with(header(props), {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}), "list too long"},
        {"count past the end", with(header(props), {60, 1, 'k', 0}), "truncated"},
        {"bad value kind", with(sendHead, {1, 99}), "bad value kind"},
        {"bad enum", with(header(send), {2, 1, 'x', 9, 0}), "bad enum value"},
        {"flag out of range", with(header(messageType<c2s::SetRoomFlags>()), {3, 0}), "bad enum value"},
        {"arrays nested too deep", deep, "values nested too deep"},
    };
    for (const BadPacket& c : cases) {
        ClientMessage m;
        std::string err;
        EXPECT_FALSE(decode(c.bytes, m, &err)) << c.what;
        EXPECT_EQ(err, c.error) << c.what;
    }
    // The header is valid and the body would otherwise fail for trailing bytes, so the expected
    // error shows that the size is checked first.
    std::vector<std::uint8_t> big(limits::MaxPacketBytes + 1, 0);
    big[0] = limits::ProtocolVersion;
    big[1] = nick;
    std::string err;
    ClientMessage m;
    EXPECT_FALSE(decode(big, m, &err));
    EXPECT_EQ(err, "packet too large");
}

TEST(Protocol, ManyValuesInOnePacketAreBounded) {
    // 32 arrays of 256 values each is far over the per-packet value budget.
    Arg::Array wide(limits::MaxArrayArg, Arg(1));
    // The array and the argument list each sit exactly at their own limit, so only the total over
    // the whole packet can refuse them.
    ArgList args(limits::MaxArgsPerMessage, Arg(wide));
    std::vector<std::uint8_t> bytes;
    std::string err;
    EXPECT_FALSE(encode(ClientMessage(c2s::SendMessage{1, "x", Target::All, args}), bytes, &err));
    EXPECT_EQ(err, "too many values");
}

TEST(Protocol, TheWriterRefusesWhatTheReaderWould) {
    Arg nested = Arg(1);
    // Wraps the value in MaxArgDepth + 1 one-element arrays, one more than is allowed.
    for (int i = 0; i <= limits::MaxArgDepth; ++i) nested = Arg(Arg::Array{nested});
    struct Case {
        const char* what;
        ClientMessage m;
    };
    // Each message breaks a single limit by one, so the limit itself is what the test pins down.
    const Case cases[] = {
        {"too deep", c2s::SendMessage{1, "x", Target::All, {nested}}},
        {"too many args", c2s::SendMessage{1, "x", Target::All, ArgList(limits::MaxArgsPerMessage + 1)}},
        {"long string", c2s::SendMessage{1, "x", Target::All, {Arg(std::string(limits::MaxStringArg + 1, 'a'))}}},
        {"long name", c2s::SetNickname{std::string(limits::MaxNickname + 1, 'a')}},
        {"long filter", c2s::GetRoomList{std::nullopt, std::string(limits::MaxFilter + 1, 'a')}},
        {"big stream", c2s::Stream{1, Bytes(limits::MaxStreamBytes + 1)}},
        {"many views", c2s::Instantiate{"t", {}, {}, std::vector<std::int32_t>(limits::MaxViewsPerCreation + 1, 1), {}}},
    };
    for (const Case& c : cases) {
        // Starts with old content to show that a failed encode leaves the buffer empty, so a
        // caller cannot send stale bytes or half a packet.
        std::vector<std::uint8_t> bytes{1, 2, 3};
        EXPECT_FALSE(encode(c.m, bytes)) << c.what;
        EXPECT_TRUE(bytes.empty()) << c.what;
    }
}

TEST(TextRules, PlainTextIsValidUtf8WithoutControls) {
    struct Case {
        std::string text;
        bool plain;
    };
    // The NUL case passes its length of 5, since otherwise the string would end at "nul" and count
    // as plain. The last groups of bytes are broken UTF-8: a slash spelled in two bytes, the
    // surrogate U+D800, and a three-byte character without its third byte. The final pair sets the
    // edge of the limit, with 32 accepted and 33 refused.
    const Case cases[] = {
        {"", true},
        {"player417", true},
        {"héllo 世界 🚗", true},
        {"tab\there", false},
        {"line\n", false},
        {std::string("nul\0x", 5), false},
        {"del\x7f", false},
        {"c1 \xc2\x85", false},           // NEL, a C1 control
        {"bad \xff", false},
        {"overlong \xc0\xaf", false},
        {"surrogate \xed\xa0\x80", false},
        {"cut \xe4\xb8", false},
        {std::string(32, 'a'), true},
        {std::string(33, 'a'), false},
    };
    for (const Case& c : cases) EXPECT_EQ(isPlainText(c.text, 32), c.plain) << printable(c.text);
    // The backslash is escaped too, so a real newline and the typed characters \x0a print
    // differently.
    EXPECT_EQ(printable("a\nb\\"), "a\\x0ab\\x5c");
}

} // namespace
} // namespace kv::net
