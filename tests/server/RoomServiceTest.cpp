// The room service end to end over the in-process loopback: real RoomSessions against the
// real server core, delivery only when the test settles.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/net/protocol/Codec.h"
#include "tests/server/SessionLoop.h"

namespace kv::test {
namespace {

using namespace kv::net;

// Looks a room up by name in the client's own copy of the lobby list. Null means the client does
// not see the room, which several tests assert as the expected result. The pointer leads into the
// session's list, so look the room up again after a settle instead of keeping it across one.
const RoomInfo* listed(LoopClient& c, const std::string& name) {
    for (const RoomInfo& r : c->roomList())
        if (r.name == name) return &r;
    return nullptr;
}

// Keeps the order of the room's player list, so comparing with {1, 2} checks the order as well as
// who is there.
std::vector<std::int32_t> actorsOf(const RoomState& r) {
    std::vector<std::int32_t> out;
    for (const PlayerInfo& p : r.players) out.push_back(p.actor);
    return out;
}

// Turns a request into raw bytes for hub.inject, which puts them on the link without going through
// the session. That is how a test sends what a RoomSession would refuse to send or would fill in
// by itself.
std::vector<std::uint8_t> packet(const ClientMessage& m) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(encode(m, bytes));
    return bytes;
}

// lobbyKeys names three of the four properties, in another order than props has them. A listing
// must therefore leave Secret out and show IsOpen, mapIndex, C0 in that order. C0 repeats the map
// number because it is a name the lobby filters accept, while mapIndex is not.
RoomOptions mapRoom(int map, int maxPlayers = 4) {
    RoomOptions o;
    o.maxPlayers = maxPlayers;
    o.props = {{"mapIndex", Arg(map)}, {"IsOpen", Arg(true)}, {"C0", Arg(map)}, {"Secret", Arg("not listed")}};
    o.lobbyKeys = {"IsOpen", "mapIndex", "C0"};
    o.publishUserId = true;
    return o;
}

TEST(RoomService, CreateListJoinLeave) {
    SessionLoop net;
    auto& watcher = net.client("watcher");
    // The second argument is the user id, separate from the nickname. The room publishes ids, so
    // the guest can read "host-id" from the player list further down.
    auto& host = net.client("host", "host-id");
    auto& guest = net.client("guest", "guest-id");
    watcher->joinLobby({});
    net.settle();
    ASSERT_TRUE(watcher->inLobby());
    EXPECT_TRUE(watcher->roomList().empty());

    net.create(host, "Desert", mapRoom(2));
    EXPECT_EQ(host.count<ev::CreatedRoom>(), 1);
    ASSERT_NE(listed(watcher, "Desert"), nullptr);
    const RoomInfo* info = listed(watcher, "Desert");
    EXPECT_EQ(info->playerCount, 1);
    EXPECT_EQ(info->maxPlayers, 4);
    PropList expected = {{"IsOpen", Arg(true)}, {"mapIndex", Arg(2)}, {"C0", Arg(2)}};
    EXPECT_EQ(info->props, expected);  // lobby-visible keys only, in their declared order

    net.join(guest, "Desert");
    EXPECT_EQ(guest.count<ev::CreatedRoom>(), 0);
    const RoomState& room = *guest->room();
    EXPECT_EQ(actorsOf(room), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(room.localActor, 2);
    EXPECT_EQ(room.masterActor, 1);
    EXPECT_EQ(room.players[0].nickname, "host");
    EXPECT_EQ(room.players[0].userId, "host-id");  // the room publishes user ids
    EXPECT_EQ(*findProp(room.props, "Secret"), Arg("not listed"));
    ASSERT_NE(host.last<ev::PlayerEntered>(), nullptr);
    EXPECT_EQ(host.last<ev::PlayerEntered>()->player.nickname, "guest");
    EXPECT_EQ(listed(watcher, "Desert")->playerCount, 2);

    auto& other = net.client("other");
    // A true result means only that the session took the request. The server's refusal comes back
    // later as an event, which is why the code is checked after a settle.
    ASSERT_TRUE(other->createRoom("Desert", mapRoom(1)));
    net.settle();
    ASSERT_NE(other.last<ev::CreateFailed>(), nullptr);
    EXPECT_EQ(other.last<ev::CreateFailed>()->code, ErrorCode::NameTaken);
    ASSERT_TRUE(other->joinRoom("Nowhere"));
    net.settle();
    ASSERT_NE(other.last<ev::JoinFailed>(), nullptr);
    EXPECT_EQ(other.last<ev::JoinFailed>()->code, ErrorCode::NotFound);

    guest->leaveRoom();
    net.settle();
    EXPECT_FALSE(guest->inRoom());
    EXPECT_EQ(guest.count<ev::LeftRoom>(), 1);
    ASSERT_NE(host.last<ev::PlayerLeft>(), nullptr);
    EXPECT_EQ(host.last<ev::PlayerLeft>()->actor, 2);
    EXPECT_EQ(actorsOf(*host->room()), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(listed(watcher, "Desert")->playerCount, 1);

    // Actor numbers are never reused in a room.
    net.join(guest, "Desert");
    EXPECT_EQ(guest->localActor(), 3);

    // Both leave before the settle, so the room ends empty. An empty room is removed at once: the
    // server's count falls to 0, and the watcher is told through a list entry with removed set,
    // after which its own list has no such room.
    guest->leaveRoom();
    host->leaveRoom();
    net.settle();
    EXPECT_EQ(listed(watcher, "Desert"), nullptr);
    ASSERT_NE(watcher.last<ev::RoomList>(), nullptr);
    EXPECT_TRUE(watcher.last<ev::RoomList>()->rooms.back().removed);
    EXPECT_EQ(net.core.stats().rooms, 0);
}

// A room with no free place is taken off the list instead of being shown as 2 of 2, yet it still
// exists: joining it by name answers Full and not NotFound. When one player leaves it is listed
// again with a count of 1, and the client refused before can try again.
TEST(RoomService, FullRoomLeavesTheListAndComesBack) {
    SessionLoop net;
    auto& watcher = net.client("watcher");
    auto& a = net.client("a");
    auto& b = net.client("b");
    auto& c = net.client("c");
    watcher->joinLobby({});
    net.settle();
    net.create(a, "Duo", mapRoom(1, 2));
    ASSERT_NE(listed(watcher, "Duo"), nullptr);

    net.join(b, "Duo");
    EXPECT_EQ(listed(watcher, "Duo"), nullptr);
    c->joinRoom("Duo");
    net.settle();
    ASSERT_NE(c.last<ev::JoinFailed>(), nullptr);
    EXPECT_EQ(c.last<ev::JoinFailed>()->code, ErrorCode::Full);

    b->leaveRoom();
    net.settle();
    ASSERT_NE(listed(watcher, "Duo"), nullptr);
    EXPECT_EQ(listed(watcher, "Duo")->playerCount, 1);
    net.join(c, "Duo");
}

// Asking for 200 places is not an error. The server lowers the number to its own limit of 8, and
// the creator reads the lowered value in its room state.
TEST(RoomService, PlayerLimitIsCappedByTheServer) {
    server::ServerConfig config;
    config.maxPlayersPerRoom = 8;
    SessionLoop net(config);
    auto& a = net.client("a");
    net.create(a, "Big", mapRoom(1, 200));
    EXPECT_EQ(a->room()->maxPlayers, 8);
}

TEST(RoomService, PasswordIsCheckedOnEveryJoinPathAndNeverShown) {
    // Set up before the SessionLoop so that the search for the password at the end covers what the
    // server core logs from its start.
    LogCapture log;
    SessionLoop net;
    auto& watcher = net.client("watcher");
    auto& owner = net.client("owner");
    auto& guest = net.client("guest");
    watcher->joinLobby({});
    net.settle();

    RoomOptions priv = mapRoom(2);
    priv.password = "hunter2";
    net.create(owner, "Vault", priv);
    const RoomInfo* info = listed(watcher, "Vault");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->hasPassword);
    for (const auto& [k, v] : info->props) EXPECT_EQ(describe(v).find("hunter2"), std::string::npos) << k;
    EXPECT_TRUE(owner->room()->hasPassword);

    // Random join never picks it, even as the only room.
    guest->joinRandom({});
    net.settle();
    ASSERT_NE(guest.last<ev::JoinRandomFailed>(), nullptr);
    EXPECT_EQ(guest.last<ev::JoinRandomFailed>()->code, ErrorCode::NoMatch);

    struct Attempt {
        const char* path;
        const char* password;
        ErrorCode expected;
    };
    // Join-or-create on a room that exists is a join, so the password in its options is checked
    // against the room's and does not replace it. Its refusal also arrives as JoinFailed, which
    // lets one set of checks serve both paths.
    for (const Attempt& t : {Attempt{"by name", "", ErrorCode::WrongPassword},
                             Attempt{"by name", "hunter3", ErrorCode::WrongPassword},
                             Attempt{"join or create", "wrong", ErrorCode::WrongPassword}}) {
        // Drops the events of the attempt before. Without this, last() could return the old
        // JoinFailed and the check would pass even if the server had not answered this attempt.
        guest.clear();
        if (std::string(t.path) == "by name") {
            guest->joinRoom("Vault", t.password);
        } else {
            RoomOptions o;
            o.password = t.password;
            guest->joinOrCreate("Vault", o);
        }
        net.settle();
        ASSERT_NE(guest.last<ev::JoinFailed>(), nullptr) << t.path << " " << t.password;
        EXPECT_EQ(guest.last<ev::JoinFailed>()->code, t.expected) << t.path << " " << t.password;
        EXPECT_FALSE(guest->inRoom());
    }

    auto& open = net.client("open");
    net.create(open, "Plaza", mapRoom(2));
    guest->joinRandom({});
    net.settle();
    ASSERT_TRUE(guest->inRoom());
    EXPECT_EQ(guest->room()->name, "Plaza");  // the older Vault is skipped
    guest->leaveRoom();
    net.settle();

    // The same call that was refused with "wrong" succeeds with the right password, and the guest
    // lands in the existing Vault.
    RoomOptions withPassword;
    withPassword.password = "hunter2";
    guest->joinOrCreate("Vault", withPassword);
    net.settle();
    ASSERT_TRUE(guest->inRoom());
    EXPECT_EQ(guest->room()->name, "Vault");
    guest->leaveRoom();
    net.settle();
    net.join(guest, "Vault", "hunter2");

    // No log line may hold the password, including those about refused attempts. The check for
    // "wrong password" after it shows that the capture did record those refusals, so finding
    // nothing here is not the result of an empty log.
    for (const LogLine& l : log.lines()) EXPECT_EQ(l.text.find("hunter2"), std::string::npos) << l.text;
    EXPECT_TRUE(log.contains("wrong password"));
}

// Actors are numbered in the order of the names, so master is 1, b is 2 and c is 3. A kick takes
// the target off the server and not just out of the room: c ends up neither connected nor in a
// room, with the cause "kicked".
TEST(RoomService, OnlyTheMasterKicksAndTheTargetLearnsWhy) {
    SessionLoop net;
    auto [master, b, c] = net.room("Arena", "master", "b", "c");

    b->kick(3);
    net.settle();
    ASSERT_NE(b.last<ev::RequestFailed>(), nullptr);
    EXPECT_EQ(b.last<ev::RequestFailed>()->code, ErrorCode::NotAllowed);
    // The failure names the type of the refused request, so a client with several requests under
    // way can tell which one it belongs to.
    EXPECT_EQ(b.last<ev::RequestFailed>()->request, messageType<c2s::Kick>());
    EXPECT_TRUE(c->inRoom());
    EXPECT_EQ(master->room()->players.size(), 3u);

    master->kick(3);
    net.settle();
    ASSERT_NE(c.last<ev::Disconnected>(), nullptr);
    EXPECT_EQ(c.last<ev::Disconnected>()->cause, "kicked");
    EXPECT_FALSE(c->connected());
    EXPECT_FALSE(c->inRoom());
    ASSERT_NE(b.last<ev::PlayerLeft>(), nullptr);
    EXPECT_EQ(b.last<ev::PlayerLeft>()->actor, 3);
    // The event carries a copy of the player's data, because the player is no longer in the room's
    // list by the time the others hear of it.
    EXPECT_EQ(b.last<ev::PlayerLeft>()->player.nickname, "c");
    EXPECT_EQ(actorsOf(*master->room()), (std::vector<std::int32_t>{1, 2}));
}

// b, actor 2, leaves first so that the numbers have a gap. When a leaves, the role must then go to
// 3, the lowest actor still present, and not to the old master's number plus one.
TEST(RoomService, MasterPassesToTheLowestRemainingActor) {
    SessionLoop net;
    auto [a, b, c, d] = net.room("Relay", "a", "b", "c", "d");
    EXPECT_TRUE(a->isMaster());

    b->leaveRoom();  // not the master: nothing switches
    net.settle();
    EXPECT_EQ(c.count<ev::MasterSwitched>(), 0);

    a->disconnect();
    net.settle();
    ASSERT_NE(c.last<ev::MasterSwitched>(), nullptr);
    EXPECT_EQ(c.last<ev::MasterSwitched>()->newMaster, 3);
    EXPECT_EQ(c.last<ev::MasterSwitched>()->previous, 1);
    EXPECT_TRUE(c->isMaster());
    EXPECT_EQ(d->masterActor(), 3);
    EXPECT_FALSE(d->isMaster());
}

TEST(RoomService, MessagesArriveInOrderStampedWithTheirSender) {
    SessionLoop net;
    auto [a, b, c] = net.room("Chat", "a", "b", "c");
    for (auto* x : {&a, &b, &c}) x->clear();

    for (int i = 0; i < 20; ++i) b->sendMessage(7, "sendMessage", Target::All, {Arg("line " + std::to_string(i)), Arg(i)});
    b->sendMessage(7, "OnlyOthers", Target::Others, {Arg(ActorRef{1})});
    b->sendMessage(7, "ToMaster", Target::MasterClient, {});
    net.settle();

    // b sends 20 messages to All, one to Others and one to the master. a is the master and gets 20
    // + 1 + 1 = 22, c gets 20 + 1 = 21, and b sees only its own 20.
    for (LoopClient* x : {&a, &c}) {
        auto got = x->all<ev::MessageReceived>();
        ASSERT_EQ(got.size(), x == &a ? 22u : 21u);
        for (int i = 0; i < 20; ++i) {
            EXPECT_EQ(got[i].name, "sendMessage");
            EXPECT_EQ(got[i].sender, 2);
            EXPECT_EQ(got[i].viewId, 7);
            EXPECT_EQ(got[i].args[1], Arg(i));
        }
        // An actor named in the arguments is just data; the sender stays the connection's.
        EXPECT_EQ(got[20].name, "OnlyOthers");
        EXPECT_EQ(got[20].sender, 2);
    }
    EXPECT_EQ(a.all<ev::MessageReceived>().back().name, "ToMaster");
    auto echoed = b.all<ev::MessageReceived>();
    EXPECT_EQ(echoed.size(), 20u);  // All comes back to the sender; Others and the master target do not

    // A client cannot pass a server-side message off as its own request.
    auto forged = std::vector<std::uint8_t>();
    // The bytes are a well-formed packet, only of the direction from server to client. The server
    // reads incoming bytes as client messages, so it treats this as malformed and closes c's
    // connection. a's last message is still "ToMaster", so nothing was relayed.
    ASSERT_TRUE(encode(ServerMessage(s2c::Message{1, 7, "LoseGame", Target::All, {}, 0}), forged));
    net.hub.inject(LoopbackHub::peerOf(*c->transport()), forged);
    net.settle();
    EXPECT_EQ(a.last<ev::MessageReceived>()->name, "ToMaster");
    ASSERT_NE(c.last<ev::Disconnected>(), nullptr);
    EXPECT_EQ(c.last<ev::Disconnected>()->cause, "malformed packet");
}

TEST(RoomService, LateJoinerGetsCachedCreationsAndBufferedMessagesInOrder) {
    SessionLoop net;
    auto& a = net.client("a");
    auto& b = net.client("b");
    net.create(a, "Battle");
    // instantiate hands out the view ids at once, before the server has seen the request. They
    // come from the creator's own range: actor 1 asking for two views gets 1001 and 1002, and b,
    // actor 2, gets 2001 for its first one further down.
    auto soldier = a->instantiate("Soldier", {1, 2, 3}, {0, 0, 0, 1}, {Arg("red")}, 2);
    ASSERT_EQ(soldier, (std::vector<std::int32_t>{1001, 1002}));
    a->sendMessage(1001, "Ready", Target::AllBuffered, {Arg(true)});
    a->sendMessage(5, "ImInGame", Target::OthersBuffered, {});
    a->sendMessage(5, "NotKept", Target::All, {});
    net.settle();

    net.join(b, "Battle");
    auto joined = b.last<ev::JoinedRoom>();
    ASSERT_NE(joined, nullptr);
    // Four things were sent, but "NotKept" went to All without buffering, so it reached only those
    // present. The other three come inside JoinedRoom in the order they happened. The creation has
    // to stand before "Ready", which is addressed to its view 1001.
    ASSERT_EQ(joined->cached.size(), 3u);
    auto* made = std::get_if<ev::Instantiated>(&joined->cached[0]);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->templateName, "Soldier");
    EXPECT_EQ(made->owner, 1);
    EXPECT_EQ(made->viewIds, soldier);
    EXPECT_EQ(made->position, (Vec3f{1, 2, 3}));
    EXPECT_EQ(made->data, (ArgList{Arg("red")}));
    EXPECT_EQ(std::get<ev::MessageReceived>(joined->cached[1]).name, "Ready");
    EXPECT_EQ(std::get<ev::MessageReceived>(joined->cached[2]).name, "ImInGame");
    EXPECT_EQ(b->viewOwner(1002), 1);
    EXPECT_FALSE(b->isMine(1001));
    EXPECT_TRUE(a->isMine(1001));
    EXPECT_EQ(b->viewOwner(5), 1);  // a scene view belongs to the master client

    // Only the owner or the master removes; a removal drops the creation and its messages.
    b->destroy(1001);
    net.settle();
    ASSERT_NE(b.last<ev::RequestFailed>(), nullptr);
    EXPECT_EQ(b.last<ev::RequestFailed>()->code, ErrorCode::NotAllowed);
    a->destroy(1001);
    net.settle();
    ASSERT_NE(b.last<ev::Destroyed>(), nullptr);
    EXPECT_EQ(b.last<ev::Destroyed>()->viewId, 1001);
    EXPECT_EQ(b.last<ev::Destroyed>()->by, 1);

    auto& c = net.client("c");
    net.join(c, "Battle");
    // Removing 1001 takes two of the three kept entries away: the creation and "Ready", which was
    // addressed to that view. "ImInGame" belongs to scene view 5 and stays.
    ASSERT_EQ(c.last<ev::JoinedRoom>()->cached.size(), 1u);
    EXPECT_EQ(std::get<ev::MessageReceived>(c.last<ev::JoinedRoom>()->cached[0]).name, "ImInGame");

    // When a sender leaves, its buffered messages and its creations go with it.
    auto car = b->instantiate("Pickup", {}, {});
    ASSERT_EQ(car, (std::vector<std::int32_t>{2001}));
    // "ImInGame" was sent by a and goes when a leaves. b's creation is then the one entry left for
    // d.
    a->leaveRoom();
    net.settle();
    auto& d = net.client("d");
    net.join(d, "Battle");
    ASSERT_EQ(d.last<ev::JoinedRoom>()->cached.size(), 1u);
    EXPECT_EQ(std::get<ev::Instantiated>(d.last<ev::JoinedRoom>()->cached[0]).viewIds, car);
    b->leaveRoom();
    net.settle();
    ASSERT_NE(c.last<ev::Destroyed>(), nullptr);
    EXPECT_EQ(c.last<ev::Destroyed>()->viewId, 2001);
    // by is 0 because no player asked for this removal; it follows from the owner leaving. When a
    // removed its own object above, by was a's actor number.
    EXPECT_EQ(c.last<ev::Destroyed>()->by, 0);
}

// A room object is the room's: only the master makes it, it stays when its maker leaves, the
// master of the moment alone removes and streams it, and joiners get it; a plain creation still
// goes with its player, and a room-wide scene load takes the room objects with the old scene.
TEST(RoomService, RoomObjectsStayWithTheRoomAndFollowTheMaster) {
    SessionLoop net;
    auto& a = net.client("a");
    auto& b = net.client("b");
    auto& c = net.client("c");
    net.create(a, "Crates");
    net.join(b, "Crates");
    net.join(c, "Crates");
    // Kept for inject, which needs the server's side of b's link to send a request in b's name.
    PeerId bPeer = LoopbackHub::peerOf(*b->transport());

    // Not the master: refused by the session, and by the server when sent all the same.
    EXPECT_TRUE(b->instantiate("Crate", {}, {}, {}, 1, true).empty());
    // View 2001 is in b's own range, so the range gives no reason to refuse. The NotAllowed comes
    // from the final true, which asks for a room object while b is not the master.
    net.hub.inject(bPeer, packet(c2s::Instantiate{"Crate", {}, {}, {2001}, {}, true}));
    net.settle();
    ASSERT_NE(b.last<ev::RequestFailed>(), nullptr);
    EXPECT_EQ(b.last<ev::RequestFailed>()->code, ErrorCode::NotAllowed);
    EXPECT_EQ(c.count<ev::Instantiated>(), 0);

    std::vector<std::int32_t> crate = a->instantiate("Crate", {1, 0, 0}, {0, 0, 0, 1}, {}, 1, true);
    std::vector<std::int32_t> soldier = a->instantiate("Soldier", {}, {0, 0, 0, 1});
    std::vector<std::int32_t> bSoldier = b->instantiate("Soldier", {}, {0, 0, 0, 1});
    ASSERT_EQ(crate.size(), 1u);
    net.settle();
    ASSERT_NE(c.last<ev::Instantiated>(), nullptr);
    // The two creations of a reach c in the order they were made, crate first, and only the crate
    // carries the room object mark.
    EXPECT_TRUE(c.all<ev::Instantiated>()[0].roomObject);
    EXPECT_FALSE(c.all<ev::Instantiated>()[1].roomObject);
    EXPECT_EQ(c->viewOwner(crate[0]), 1);

    // While a is the master, b neither removes nor streams the crate.
    b.clear(), c.clear();
    b->destroy(crate[0]);
    b->writeStream(crate[0], {9});
    a->writeStream(crate[0], {1});
    net.settle();
    ASSERT_NE(b.last<ev::RequestFailed>(), nullptr);
    EXPECT_EQ(b.last<ev::RequestFailed>()->code, ErrorCode::NotAllowed);
    EXPECT_EQ(c.count<ev::Destroyed>(), 0);
    // Both players stream to the same view, but c gets one value, from actor 1. The stream of a
    // player who is not the view's owner is dropped by the server.
    ASSERT_EQ(c.count<ev::StreamData>(), 1);
    EXPECT_EQ(c.last<ev::StreamData>()->sender, 1);

    // The maker leaves: its soldier goes, the crate stays and is the new master's.
    b.clear(), c.clear();
    a->leaveRoom();
    net.settle();
    // a made both the crate and the soldier, yet c hears of one removal. Leaving takes away what
    // belongs to the player, and the crate belongs to the room.
    auto gone = c.all<ev::Destroyed>();
    ASSERT_EQ(gone.size(), 1u);
    EXPECT_EQ(gone[0].viewId, soldier[0]);
    ASSERT_NE(c.last<ev::MasterSwitched>(), nullptr);
    EXPECT_EQ(c.last<ev::MasterSwitched>()->newMaster, 2);
    // The crate keeps its view id while its owner changes: the owner of a room object is whoever
    // is master now, so the answer moves from 1 to 2 with the role.
    EXPECT_EQ(c->viewOwner(crate[0]), 2);
    EXPECT_TRUE(b->isMine(crate[0]));
    b->writeStream(crate[0], {2});
    c->writeStream(crate[0], {8});
    net.settle();
    // c was cleared before a left, so this one value is the new master's. c's own write reaches
    // nobody, as the check on b shows.
    ASSERT_EQ(c.count<ev::StreamData>(), 1);
    EXPECT_EQ(c.last<ev::StreamData>()->sender, 2);
    EXPECT_EQ(b.count<ev::StreamData>(), 0) << "c is not the master";
    auto& d = net.client("d");
    net.join(d, "Crates");
    ASSERT_NE(d.last<ev::JoinedRoom>(), nullptr);
    // Collects the first view id of each creation the joiner is given. The order counts in the
    // comparison below: the crate was made before b's soldier, and it keeps its place in the
    // history although its maker is gone.
    std::vector<std::int32_t> replayed;
    for (const auto& e : d.last<ev::JoinedRoom>()->cached)
        if (auto* i = std::get_if<ev::Instantiated>(&e)) {
            replayed.push_back(i->viewIds.front());
            if (i->viewIds.front() == crate[0]) {
                EXPECT_TRUE(i->roomObject);
            }
        }
    EXPECT_EQ(replayed, (std::vector<std::int32_t>{crate[0], bSoldier[0]})) << "the joiner gets the crate, not the leaver's soldier";
    EXPECT_EQ(d->viewOwner(crate[0]), 2);
    b->writeStream(crate[0], {3});
    net.settle();
    ASSERT_EQ(d.count<ev::StreamData>(), 1) << "the new master streams it";

    // The new master removes it for everyone; c could not.
    c->destroy(crate[0]);
    net.settle();
    ASSERT_NE(c.last<ev::RequestFailed>(), nullptr);
    // c's request was refused, and d, who would have seen the crate go, has seen nothing. This
    // rules out a server that answers with an error but removes the object anyway.
    EXPECT_EQ(d.count<ev::Destroyed>(), 0);
    b->destroy(crate[0]);
    net.settle();
    ASSERT_NE(d.last<ev::Destroyed>(), nullptr);
    EXPECT_EQ(d.last<ev::Destroyed>()->viewId, crate[0]);

    // A room-wide load takes the room objects of the old scene with it, for joiners too.
    std::vector<std::int32_t> next = b->instantiate("Crate", {}, {0, 0, 0, 1}, {}, 1, true);
    net.settle();
    // Clears the first crate's removal from d's events, so that the Destroyed found after the load
    // can only be a new one.
    d.clear();
    b->loadScene({3, {}});
    net.settle();
    ASSERT_NE(d.last<ev::Destroyed>(), nullptr);
    EXPECT_EQ(d.last<ev::Destroyed>()->viewId, next[0]);
    auto& e = net.client("e");
    net.join(e, "Crates");
    // Other creations may still be in the history, so the loop checks only that the old scene's
    // crate is not among them.
    for (const auto& x : e.last<ev::JoinedRoom>()->cached)
        if (auto* i = std::get_if<ev::Instantiated>(&x)) {
            EXPECT_NE(i->viewIds.front(), next[0]);
        }
}

// A master whose link drops hands its room objects on with the role; back in the room, their
// maker removes them no more.
TEST(RoomService, AMakerThatIsMasterNoMoreCannotRemoveItsRoomObject) {
    SessionLoop net;
    auto& a = net.client("a");
    auto& b = net.client("b");
    net.create(a, "Handover");
    net.join(b, "Handover");
    std::vector<std::int32_t> crate = a->instantiate("Crate", {}, {0, 0, 0, 1}, {}, 1, true);
    net.settle();
    // One settle covers the loss, the handing over of the role to b and a's return. Coming back
    // does not return the role: actor 2 stays master although a has the lower number 1, because
    // the lowest number counts only when a new master is chosen.
    net.hub.loseLink(LoopbackHub::peerOf(*a->transport()), true);
    net.settle();
    ASSERT_EQ(a.count<ev::Resumed>(), 1);
    ASSERT_EQ(a->masterActor(), 2);
    EXPECT_EQ(a->viewOwner(crate[0]), 2);
    // The session still knows the crate and its id, but its owner is now the master, actor 2.
    // Having made a room object gives no right to it afterwards, so the server answers NotAllowed
    // and b sees no removal.
    a->destroy(crate[0]);
    net.settle();
    ASSERT_NE(a.last<ev::RequestFailed>(), nullptr);
    EXPECT_EQ(a.last<ev::RequestFailed>()->code, ErrorCode::NotAllowed);
    EXPECT_EQ(b.count<ev::Destroyed>(), 0);
}

TEST(RoomService, CreationsUseOnlyTheCreatorsViewRange) {
    SessionLoop net;
    auto [a, b] = net.room("Range", "a", "b");
    PeerId bPeer = LoopbackHub::peerOf(*b->transport());
    struct Case {
        std::vector<std::int32_t> views;
        ErrorCode expected;
    };
    // b is actor 2. Id 1001 is in a's range, 2000 lies just below b's first id 2001, and 5 is a
    // scene view, so these three are NotAllowed. An empty list and an id given twice are wrong for
    // any player and are BadRequest. After the loop 2999 is accepted, which shows that the range
    // reaches that far.
    for (const Case& t : {Case{{1001}, ErrorCode::NotAllowed}, Case{{2000}, ErrorCode::NotAllowed},
                          Case{{5}, ErrorCode::NotAllowed}, Case{{}, ErrorCode::BadRequest},
                          Case{{2001, 2001}, ErrorCode::BadRequest}}) {
        b.clear();
        // Injected as bytes because instantiate picks the ids itself and offers no way to ask for
        // these.
        net.hub.inject(bPeer, packet(c2s::Instantiate{"Soldier", {}, {}, t.views, {}}));
        net.settle();
        ASSERT_NE(b.last<ev::RequestFailed>(), nullptr) << t.views.size();
        EXPECT_EQ(b.last<ev::RequestFailed>()->code, t.expected);
    }
    EXPECT_EQ(a.count<ev::Instantiated>(), 0);
    net.hub.inject(bPeer, packet(c2s::Instantiate{"Soldier", {}, {}, {2999}, {}}));
    net.settle();
    EXPECT_EQ(a.count<ev::Instantiated>(), 1);
}

TEST(RoomService, RoomWideSwitchesAreMasterOnly) {
    SessionLoop net;
    auto& master = net.client("master");
    auto& b = net.client("b");
    net.create(master, "Base", mapRoom(2));
    net.join(b, "Base");

    b->setRoomProps({{"PlayersCount", Arg(2)}});
    b->setRoomOpen(false);
    b->setRoomVisible(false);
    b->loadScene({2, {}});
    net.settle();
    auto refusals = b.all<ev::RequestFailed>();
    // One refusal for each of the four requests, so none is dropped in silence. The checks after
    // the loop make sure that the refused requests changed nothing for the master either.
    ASSERT_EQ(refusals.size(), 4u);
    for (const auto& r : refusals) EXPECT_EQ(r.code, ErrorCode::NotAllowed) << messageName(r.request);
    EXPECT_EQ(findProp(master->room()->props, "PlayersCount"), nullptr);
    EXPECT_TRUE(master->room()->open);
    EXPECT_EQ(master.count<ev::SceneLoadRequested>(), 0);

    master->setRoomProps({{"PlayersCount", Arg(2)}, {"Secret", Arg()}});
    master->loadScene({2, {}});
    net.settle();
    for (LoopClient* x : {&master, &b}) {
        ASSERT_NE(x->last<ev::RoomPropsChanged>(), nullptr);
        // The list of changed keys includes Secret, which was removed. A listener has to look the
        // key up in the room's properties to tell a new value from a removal.
        EXPECT_EQ(x->last<ev::RoomPropsChanged>()->keys, (std::vector<std::string>{"PlayersCount", "Secret"}));
        EXPECT_EQ(*findProp((*x)->room()->props, "PlayersCount"), Arg(2));
        EXPECT_EQ(findProp((*x)->room()->props, "Secret"), nullptr);  // nil removes
    }
    ASSERT_NE(b.last<ev::SceneLoadRequested>(), nullptr);
    EXPECT_EQ(b.last<ev::SceneLoadRequested>()->scene.index, 2);
    EXPECT_EQ(b.last<ev::SceneLoadRequested>()->by, 1);

    auto& late = net.client("late");
    net.join(late, "Base");
    EXPECT_EQ(late->room()->scene.index, 2);  // a joiner is told the room's scene

    // The room holds 3 of its 4 players at this point, so the refusal below comes from its being
    // closed and not from lack of space.
    master->setRoomOpen(false);
    net.settle();
    EXPECT_FALSE(b->room()->open);
    auto& shut = net.client("shut");
    shut->joinRoom("Base");
    net.settle();
    ASSERT_NE(shut.last<ev::JoinFailed>(), nullptr);
    EXPECT_EQ(shut.last<ev::JoinFailed>()->code, ErrorCode::Closed);
}

TEST(RoomService, PlayerPropertiesAndNicknamesReachTheRoom) {
    SessionLoop net;
    auto [a, b] = net.room("Props", "a", "b");
    b->setPlayerProps({{"RandomNumber", Arg(42)}});
    b->setNickname("bee");
    net.settle();
    // The loop includes b: the player who made the change ends up with the same state as the
    // others.
    for (LoopClient* x : {&a, &b}) {
        const PlayerInfo* p = (*x)->room()->player(2);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(*findProp(p->props, "RandomNumber"), Arg(42));
        EXPECT_EQ(p->nickname, "bee");
    }
    // A new nickname arrives as the same kind of event as changed properties, marked by its
    // nickname flag. The two changes come as two events, in the order b made them.
    auto changes = a.all<ev::PlayerPropsChanged>();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].keys, (std::vector<std::string>{"RandomNumber"}));
    EXPECT_TRUE(changes[1].nickname);
}

TEST(RoomService, SqlLobbyAnswersFilteredQueries) {
    SessionLoop net;
    LobbyRef sql{"customSqlLobby", LobbyKind::Sql};
    int map = 0;
    for (int m : {1, 2, 3, 5}) {
        auto& h = net.client("host" + std::to_string(m));
        // Map2 gets 8 places and the others 4. The random joins at the end of the test use this to
        // tell a match on properties from a match on size.
        net.create(h, "Map" + std::to_string(m), mapRoom(m, m == 2 ? 8 : 4), sql);
        map = m;
    }
    (void)map;
    auto& seeker = net.client("seeker");
    seeker->joinLobby(sql);
    net.settle();
    EXPECT_EQ(seeker.count<ev::RoomList>(), 0);  // Sql lobbies do not push

    auto names = [&] {
        std::vector<std::string> out;
        for (const RoomInfo& r : seeker->roomList()) out.push_back(r.name);
        return out;
    };
    struct Query {
        const char* filter;
        std::vector<std::string> rooms;
    };
    // Answers list the rooms in the order they were created. An empty filter means no condition
    // and gives all four, and "C0 > 9" is a valid query that no room meets.
    for (const Query& q : {Query{"C0 BETWEEN 0 AND 3", {"Map1", "Map2", "Map3"}}, Query{"C0 =3", {"Map3"}},
                           Query{"C0 = 3", {"Map3"}}, Query{"", {"Map1", "Map2", "Map3", "Map5"}},
                           Query{"C0 > 9", {}}}) {
        seeker.clear();
        seeker->requestRoomList(q.filter);
        net.settle();
        // For "C0 > 9" the list of names is empty, which an unanswered query could also look like.
        // Asking for the event after the clear above tells the two apart.
        ASSERT_NE(seeker.last<ev::RoomList>(), nullptr) << q.filter;
        EXPECT_EQ(names(), q.rooms) << q.filter;
    }
    // A filter with no value, one with a missing AND, and one naming a property that filters do
    // not know. The answer is a failure event, so a client cannot mistake the mistake for a
    // result.
    for (const char* bad : {"C0 = ", "C0 BETWEEN 0 3", "mapIndex = 1"}) {
        seeker.clear();
        seeker->requestRoomList(bad);
        net.settle();
        EXPECT_EQ(seeker.count<ev::RoomList>(), 0) << bad;  // never "all rooms"
        ASSERT_NE(seeker.last<ev::RoomListFailed>(), nullptr) << bad;
        EXPECT_EQ(seeker.last<ev::RoomListFailed>()->code, ErrorCode::BadRequest);
    }

    // The property fits Map2 but the size does not, since Map2 has 8 places. Both conditions must
    // hold, so there is no match. The next attempt changes only the size to 8 and gets in.
    JoinRandomOptions wrongSize;
    wrongSize.expected = {{"C0", Arg(2)}};
    wrongSize.maxPlayers = 4;
    seeker->joinRandom(wrongSize);
    net.settle();
    ASSERT_NE(seeker.last<ev::JoinRandomFailed>(), nullptr);
    EXPECT_EQ(seeker.last<ev::JoinRandomFailed>()->code, ErrorCode::NoMatch);

    JoinRandomOptions map2 = wrongSize;
    map2.maxPlayers = 8;
    seeker->joinRandom(map2);
    net.settle();
    ASSERT_TRUE(seeker->inRoom());
    EXPECT_EQ(seeker->room()->name, "Map2");
    seeker->leaveRoom();
    net.settle();

    JoinRandomOptions filtered;
    // Of the map numbers 1, 2, 3 and 5 only 5 is above 4, so the random choice has one possible
    // result and the test can name the room.
    filtered.filter = "C0 > 4";
    filtered.lobby = sql;  // leaving the room left the lobby too
    seeker->joinRandom(filtered);
    net.settle();
    ASSERT_TRUE(seeker->inRoom());
    EXPECT_EQ(seeker->room()->name, "Map5");
}

TEST(RoomService, TextsFromPeersAreBoundedAndPlain) {
    SessionLoop net;
    auto& a = net.client("a");
    auto& b = net.client("b");
    // The session passes the name on, and it is the server that refuses the line break, with an
    // event.
    a->createRoom("bad\nname", {});
    net.settle();
    ASSERT_NE(a.last<ev::CreateFailed>(), nullptr);
    EXPECT_EQ(a.last<ev::CreateFailed>()->code, ErrorCode::BadRequest);
    net.create(a, "Fine");
    net.join(b, "Fine");
    a.clear();

    // Five requests of which four must fail: an escape character, a carriage return hidden inside
    // a nested array, a delete character in a nickname, and a property text of 300 characters. The
    // fifth shows that letters outside ASCII are allowed, so the rule is about control characters
    // and length.
    b->sendMessage(3, "sendMessage", Target::All, {Arg("hello\x1b[2J")});
    b->sendMessage(3, "sendMessage", Target::All, {Arg(Arg::Array{Arg("nested\r")})});
    b->setNickname("evil\x7f");
    b->setPlayerProps({{"Tag", Arg(std::string(300, 'x'))}});
    b->sendMessage(3, "sendMessage", Target::All, {Arg("héllo, 世界")});
    net.settle();
    auto refusals = b.all<ev::RequestFailed>();
    ASSERT_EQ(refusals.size(), 4u);
    for (const auto& r : refusals) EXPECT_EQ(r.code, ErrorCode::BadRequest) << r.message;
    ASSERT_EQ(a.count<ev::MessageReceived>(), 1);
    EXPECT_EQ(a.last<ev::MessageReceived>()->args[0], Arg("héllo, 世界"));
    // The refused nickname left the old one in place.
    EXPECT_EQ(a->room()->player(2)->nickname, "b");

    // Over the codec's own bound the session refuses to send at all.
    EXPECT_FALSE(b->sendMessage(3, "sendMessage", Target::All, {Arg(std::string(limits::MaxStringArg + 1, 'x'))}));
}

TEST(RoomService, MalformedPacketClosesOnlyThatPeer) {
    SessionLoop net;
    auto& a = net.client("a");
    auto& b = net.client("b");
    auto& c = net.client("c");
    auto& d = net.client("d");
    net.create(a, "One");
    net.join(b, "One");
    net.create(c, "Two");
    net.join(d, "Two");

    PeerId bad = LoopbackHub::peerOf(*b->transport());
    std::vector<std::uint8_t> good = packet(c2s::SendMessage{1, "x", Target::All, {Arg("abc")}});
    // Cuts the last two bytes off a valid packet, so the decoder runs out of data near the end and
    // the packet fails as a whole.
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 2);
    net.hub.inject(bad, truncated);
    net.settle();
    ASSERT_NE(b.last<ev::Disconnected>(), nullptr);
    EXPECT_EQ(b.last<ev::Disconnected>()->cause, "malformed packet");
    ASSERT_NE(a.last<ev::PlayerLeft>(), nullptr);
    // a shares the room with the closed peer and only sees it leave. c and d in the other room go
    // on exchanging messages and hear nothing of it.
    EXPECT_TRUE(a->connected());

    c->sendMessage(1, "still", Target::Others, {});
    net.settle();
    ASSERT_NE(d.last<ev::MessageReceived>(), nullptr);
    EXPECT_EQ(d.last<ev::MessageReceived>()->name, "still");
    EXPECT_EQ(d.count<ev::PlayerLeft>(), 0);
}

TEST(RoomService, FriendsAreFoundByUserId) {
    SessionLoop net;
    auto& alice = net.client("Alice", "alice");
    auto& bob = net.client("Bob", "bob");
    auto& me = net.client("me", "me");
    net.create(alice, "Desert");
    (void)bob;
    // The answer has one entry for each id asked for, in the same order, even for "carol", whom
    // the server does not know. A friend who is online but in no room, like bob, has an empty room
    // name.
    me->findFriends({"alice", "bob", "carol"});
    net.settle();
    ASSERT_NE(me.last<ev::FriendsList>(), nullptr);
    const auto& f = me.last<ev::FriendsList>()->friends;
    ASSERT_EQ(f.size(), 3u);
    EXPECT_TRUE(f[0].online);
    EXPECT_EQ(f[0].roomName, "Desert");
    EXPECT_TRUE(f[1].online);
    EXPECT_EQ(f[1].roomName, "");
    EXPECT_FALSE(f[2].online);
}

TEST(RoomService, StreamsGoToOthersFromTheOwnerOnly) {
    SessionLoop net;
    auto [a, b] = net.room("Drive", "a", "b");
    // The view belongs to a. When b writes to it the value is dropped, so b's only successful
    // stream is the one to 2001. That id lies in b's own range and passes although b has created
    // nothing with it.
    auto car = a->instantiate("Car", {}, {});
    a->writeStream(car[0], {1, 2, 3});
    b->writeStream(car[0], {9, 9});  // not b's: dropped
    b->writeStream(2001, {4});
    net.settle();
    auto atB = b.all<ev::StreamData>();
    ASSERT_EQ(atB.size(), 1u);
    EXPECT_EQ(atB[0].sender, 1);
    EXPECT_EQ(atB[0].viewId, car[0]);
    EXPECT_EQ(atB[0].data, (Bytes{1, 2, 3}));
    // A single entry, from actor 2: a's own stream does not come back to it.
    auto atA = a.all<ev::StreamData>();
    ASSERT_EQ(atA.size(), 1u);
    EXPECT_EQ(atA[0].sender, 2);
    EXPECT_EQ(atA[0].viewId, 2001);
}

TEST(RoomService, SilentSessionsTimeOutAndKeepAlivesPreventIt) {
    server::ServerConfig config;
    config.sessionTimeout = 10;
    SessionLoop net(config);
    auto [talker, ghost] = net.room("Idle", "talker", "ghost");

    // The talker's session services every second and sends keep-alives; the ghost's never runs.
    auto& ghostSession = *net.clients[1];
    // Takes the session out before its client is erased, so that it stays alive and connected but
    // is no longer serviced. ghostSession refers to a destroyed object after the erase; from there
    // on only frozen may be used.
    std::unique_ptr<RoomSession> frozen = std::move(ghostSession.session);
    net.clients.erase(net.clients.begin() + 1);
    // Twelve steps of one second pass the 10 s timeout while giving the talker a turn in between
    // to send its keep-alives. A single jump of 12 s would give it none.
    for (int s = 0; s < 12; ++s) {
        net.now += 1.0;
        net.tick();
    }
    EXPECT_TRUE(talker->connected());
    ASSERT_NE(talker.last<ev::PlayerLeft>(), nullptr);
    EXPECT_EQ(talker.last<ev::PlayerLeft>()->actor, 2);
    // The farewell has been waiting unread. Servicing the session once takes it in, and the
    // disconnection is the last event it reports.
    frozen->service();
    auto events = frozen->poll();
    ASSERT_FALSE(events.empty());
    ASSERT_TRUE(std::holds_alternative<ev::Disconnected>(events.back()));
    EXPECT_EQ(std::get<ev::Disconnected>(events.back()).cause, "timeout");
}

TEST(RoomService, PingReportsTheRoundTrip) {
    SessionLoop net;
    auto& a = net.client("a");
    a->ping();
    // The clock is moved by hand, in seconds, between sending the ping and delivering it: 0.025 s
    // is the 25 ms expected below.
    net.now += 0.025;
    net.settle();
    ASSERT_NE(a.last<ev::Pong>(), nullptr);
    EXPECT_NEAR(a.last<ev::Pong>()->roundTripMs, 25.0, 1.0);
}

TEST(RoomService, DefaultLobbyMembersHearStatistics) {
    SessionLoop net;
    auto& a = net.client("a");
    auto& b = net.client("b");
    a->joinLobby({});
    net.settle();
    ASSERT_NE(a.last<ev::AppStats>(), nullptr);
    EXPECT_EQ(a.last<ev::AppStats>()->peersOnline, 2);
    net.create(b, "Counted");
    net.now += 6;
    net.tick();
    // Two peers are online, but only b is in a room, so the players counted in rooms are 1 while
    // peersOnline was 2.
    EXPECT_EQ(a->appStats().rooms, 1);
    EXPECT_EQ(a->appStats().playersInRooms, 1);
}

TEST(RoomService, WhatARoomKeepsForJoinersIsBounded) {
    server::ServerConfig config;
    config.maxCachedPerRoom = 3;
    config.maxCachedBytesPerRoom = 64 * 1024;
    SessionLoop net(config);
    auto& a = net.client("a");
    net.create(a, "Cache");
    // The creation counts towards the limit of 3 just as the messages do. With the two "Kept" the
    // history is full, and "TooMany" would be the fourth entry.
    ASSERT_FALSE(a->instantiate("Soldier", {}, {}).empty());
    a->sendMessage(1, "Kept", Target::AllBuffered, {});
    a->sendMessage(1, "Kept", Target::AllBuffered, {});
    a->sendMessage(1, "TooMany", Target::AllBuffered, {});
    net.settle();
    ASSERT_EQ(a.count<ev::RequestFailed>(), 1);
    EXPECT_EQ(a.last<ev::RequestFailed>()->code, ErrorCode::Full);
    EXPECT_EQ(a.all<ev::MessageReceived>().size(), 2u);  // a refused message goes to nobody

    // A fresh server, so that this room's history is empty. One message is far from the limit of 3
    // entries, and the refusal can only come from the byte budget: 17 * 4000 = 68000 against
    // 65536.
    SessionLoop bytes(config);
    auto& b = bytes.client("b");
    bytes.create(b, "Bytes");
    ArgList big(17, Arg(Bytes(4000, 1)));  // 68 KB in one message, over the 64 KB budget
    b->sendMessage(1, "Big", Target::AllBuffered, big);
    bytes.settle();
    ASSERT_NE(b.last<ev::RequestFailed>(), nullptr);
    EXPECT_EQ(b.last<ev::RequestFailed>()->code, ErrorCode::Full);
}


// A kept place that is not taken up within the grace is given up: the others see the player
// leave and its objects go.
TEST(RoomService, AnAwayPlayerNotBackWithinTheGraceLeaves) {
    server::ServerConfig config;
    config.reconnectGrace = 5;
    SessionLoop net(config);
    auto [a, b] = net.room("Keep", "a", "b");
    auto crate = b->instantiate("Car", {}, {});
    net.settle();
    // This sets the client's side only. The server keeps the place for its own 5 s whether or not
    // the client means to return, as the two steps below check: still there after 4 s, gone after
    // 6 s.
    b->setReconnectGrace(0);  // this client does not come back
    net.hub.loseLink(LoopbackHub::peerOf(*b->transport()));
    net.settle();
    net.now += 4;
    net.tick();
    EXPECT_EQ(a.count<ev::PlayerLeft>(), 0) << "kept for the grace";
    EXPECT_EQ(a->room()->players.size(), 2u);
    net.now += 2;
    net.tick();
    ASSERT_EQ(a.count<ev::PlayerLeft>(), 1);
    EXPECT_EQ(a.last<ev::PlayerLeft>()->actor, 2);
    ASSERT_NE(a.last<ev::Destroyed>(), nullptr);
    EXPECT_EQ(a.last<ev::Destroyed>()->viewId, crate.front());
}

// Collects the first argument of every received message where it is an integer, in order of
// arrival. Comparing the result with the expected list shows a lost, repeated or misplaced message
// at once. It reads everything since the last clear, so the lists grow through a test.
std::vector<int> numbersIn(const LoopClient& c) {
    std::vector<int> out;
    for (const auto& m : c.all<ev::MessageReceived>())
        if (!m.args.empty())
            if (auto* v = std::get_if<std::int32_t>(&m.args[0].storage())) out.push_back(*v);
    return out;
}

// A link that dies with packets on their way both ways: the resumed place gets what the server
// had sent and the client never took, and the server what the client had sent and it never
// took, each once and in order, before what came while the link was down.
TEST(RoomService, AResumeSendsAgainWhatTheDroppedLinkHadInFlightBothWays) {
    SessionLoop net;
    auto [a, b] = net.room("Flight", "a", "b");
    for (int i : {1, 2}) a->sendMessage(1, "Post", Target::Others, {Arg(i)});
    b->sendMessage(1, "Post", Target::Others, {Arg(10)});
    net.settle();
    // Lets 1, 2 and 10 be acknowledged, so that they are settled before the link is lost and must
    // not be sent again.
    net.now += 0.5;
    net.tick();  // acknowledgements both ways

    for (int i : {3, 4}) a->sendMessage(1, "Post", Target::Others, {Arg(i)});
    net.hub.pump(net.now);  // the server relays them towards b, which never reads them
    for (int i : {11, 12}) b->sendMessage(1, "Post", Target::Others, {Arg(i)});  // never pumped
    net.hub.loseLink(LoopbackHub::peerOf(*b->transport()), true);
    net.settle();
    ASSERT_EQ(b.count<ev::Resumed>(), 1);
    a->sendMessage(1, "Post", Target::Others, {Arg(5)});
    net.settle();

    // 3 and 4 had left the server but died unread, and 11 and 12 never got as far as the server.
    // Each of them is sent again after the resume, and 5, sent afterwards, comes behind them.
    EXPECT_EQ(numbersIn(b), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(numbersIn(a), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(a.count<ev::PlayerLeft>(), 0);

    // And a second drop after the resume: the new link's traffic is settled the same way.
    for (int i : {6, 7}) a->sendMessage(1, "Post", Target::Others, {Arg(i)});
    net.hub.pump(net.now);
    b->sendMessage(1, "Post", Target::Others, {Arg(13)});
    net.hub.loseLink(LoopbackHub::peerOf(*b->transport()), true);
    net.settle();
    // The count runs on from the first drop, so 2 means one more resume.
    EXPECT_EQ(b.count<ev::Resumed>(), 2);
    EXPECT_EQ(numbersIn(b), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(numbersIn(a), (std::vector<int>{10, 11, 12, 13}));
}

// The new link gets through but its hello is lost on the way (a bad link loses the one packet):
// the server closes it for saying no hello, and the client tries again while the place waits,
// as it does after any failed attempt, instead of giving the place up.
TEST(RoomService, AResumeWhoseHelloIsLostTriesAgain) {
    SessionLoop net;
    auto [a, b] = net.room("Echo", "a", "b");
    const std::int32_t bActor = b->room()->localActor;
    LogCapture log;
    // Remembered to tell a new link from the lost one in the loop below.
    const PeerId dead = LoopbackHub::peerOf(*b->transport());
    net.hub.loseLink(dead, true);
    bool helloLost = false;
    // Steps the parts one by one instead of settling, because the hello has to be caught after the
    // client sends it and before the next pump delivers it. The loop covers up to 10 s of the
    // test's clock and also ends if the client gives up, so a failure shows in the checks after
    // it.
    for (int round = 0; round < 100 && b.count<ev::Resumed>() == 0 && b.count<ev::Disconnected>() == 0; ++round) {
        net.hub.pump(net.now);
        net.serviceClients();
        // Read after the clients were serviced, when a newly opened link may already hold its
        // hello. Only the first hello is dropped; once helloLost is set, later links are left
        // alone and the retry can succeed.
        const PeerId link = LoopbackHub::peerOf(*b->transport());
        // The first thing a new link carries is the hello.
        if (!helloLost && link != dead && link != 0) helloLost = net.hub.dropSent(link) > 0;
        net.now += 0.1;
        net.core.tick(net.now);
    }
    ASSERT_TRUE(helloLost);
    EXPECT_TRUE(log.contains(": no hello")) << "the server closed the link whose hello it never got";
    ASSERT_EQ(b.count<ev::Resumed>(), 1) << "the client gave its place up";
    EXPECT_EQ(b.count<ev::Disconnected>(), 0);
    EXPECT_EQ(b->room()->localActor, bActor);
    EXPECT_EQ(a.count<ev::PlayerLeft>(), 0);
    a->sendMessage(1, "Post", Target::Others, {Arg(1)});
    b->sendMessage(1, "Post", Target::Others, {Arg(2)});
    net.settle();
    EXPECT_EQ(numbersIn(b), std::vector<int>{1});
    EXPECT_EQ(numbersIn(a), std::vector<int>{2});
}

// A resume whose confirmation dies with the new link: the client still holds the token it came
// with, and trying again with it gets the same place back, with everything sent to it once.
TEST(RoomService, AResumeWhoseConfirmationIsLostCanBeRepeated) {
    SessionLoop net;
    auto [a, b] = net.room("Echo", "a", "b");
    const std::int32_t bActor = b->room()->localActor;
    a->sendMessage(1, "Post", Target::Others, {Arg(1)});
    b->sendMessage(1, "Post", Target::Others, {Arg(10)});
    net.settle();
    net.now += 0.5;
    net.tick();

    // This message is under way when the first link is lost. It has to survive two lost links and
    // still arrive once.
    a->sendMessage(1, "Post", Target::Others, {Arg(2)});
    net.hub.pump(net.now);  // relayed towards b, never read
    LogCapture log;
    net.hub.loseLink(LoopbackHub::peerOf(*b->transport()), true);
    bool confirmationLost = false;
    for (int round = 0; round < 60 && b.count<ev::Resumed>() == 0; ++round) {
        // The order in this loop matters. The pump lets the server accept the resume and write its
        // log line, and serviceClients would let b read the confirmation. Between the two the
        // server counts b as back while b does not know it yet, and that is where the second loss
        // is placed.
        net.hub.pump(net.now);
        if (!confirmationLost && log.contains("('b') resumed its place")) {
            // The confirmation (and what followed it) sits unread in b's transport: gone.
            net.hub.loseLink(LoopbackHub::peerOf(*b->transport()), true);
            confirmationLost = true;
            a->sendMessage(1, "Post", Target::Others, {Arg(3)});
            b->sendMessage(1, "Post", Target::Others, {Arg(11)});  // asked while still away
        }
        net.serviceClients();
        net.now += 0.1;
        net.core.tick(net.now);
    }
    ASSERT_TRUE(confirmationLost);
    // The server resumed b twice, but the first confirmation never reached the client, so the
    // client counts one.
    ASSERT_EQ(b.count<ev::Resumed>(), 1) << "the repeated resume was refused";
    EXPECT_TRUE(log.contains("its last confirmation lost"));
    net.settle();
    EXPECT_EQ(b->room()->localActor, bActor);
    a->sendMessage(1, "Post", Target::Others, {Arg(4)});
    net.settle();
    // 2 was lost with the first link, 3 was sent while the confirmation lay unread and 4 after the
    // return. In the other direction 11 was asked for while b was away and is delivered once it is
    // back.
    EXPECT_EQ(numbersIn(b), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(numbersIn(a), (std::vector<int>{10, 11}));
    EXPECT_EQ(a.count<ev::PlayerLeft>(), 0);

    // The token the repeat issued holds for the next drop as any other.
    net.now += 0.5;
    net.tick();
    net.hub.loseLink(LoopbackHub::peerOf(*b->transport()), true);
    net.settle();
    EXPECT_EQ(b.count<ev::Resumed>(), 2);
    a->sendMessage(1, "Post", Target::Others, {Arg(5)});
    net.settle();
    EXPECT_EQ(numbersIn(b), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(a.count<ev::PlayerLeft>(), 0);
}

// What a member has taken is forgotten as its acknowledgements come: a steady stream larger
// than the outgoing budget does not count against a client that keeps up, while one that never
// acknowledges passes the budget and is dropped as too slow.
TEST(RoomService, AcknowledgedTrafficLeavesTheOutgoingBudget) {
    server::ServerConfig config;
    // One round of the loop is 10 messages of 1000 characters, about 10 KB, which fits in the 16
    // KB. A second round without acknowledgements would not. The high rate on the next line keeps
    // the speed limit out of the way.
    config.peerQueueBytes = 16 * 1024;
    config.peerBytesPerSecond = 1e7;
    SessionLoop net(config);
    auto [a, b] = net.room("Steady", "a", "b");
    const ArgList chunk{Arg(std::string(500, 'x')), Arg(std::string(500, 'y'))};
    for (int second = 0; second < 10; ++second) {
        for (int i = 0; i < 10; ++i) a->sendMessage(1, "Chunk", Target::Others, chunk);  // 10 KB
        net.settle();
        // Moves the clock so that b's acknowledgements go out and free the budget before the next
        // round.
        net.now += 0.5;
        net.tick();
    }
    EXPECT_EQ(b.count<ev::MessageReceived>(), 100) << "100 KB went through a 16 KB budget";
    EXPECT_EQ(b.count<ev::Disconnected>(), 0);

    // A member that stops taking anything, acknowledgements included (its client is no longer
    // serviced).
    auto& mute = net.client("mute");
    net.join(mute, "Steady");
    // Holds on to the whole client, so that its link stays open while the loop no longer services
    // it. Destroying it instead would end the connection, and the server would have no slow reader
    // to judge.
    std::unique_ptr<LoopClient> stopped = std::move(net.clients.back());
    net.clients.pop_back();
    LogCapture log;
    // Up to 60 KB for a budget of 16 KB, ending early once the server has given up on the member.
    // b receives the same messages, keeps acknowledging them and must stay connected.
    for (int second = 0; second < 6 && !log.contains("too slow"); ++second) {
        for (int i = 0; i < 10; ++i) a->sendMessage(1, "Chunk", Target::Others, chunk);
        net.settle();
        net.now += 0.5;
        net.tick();
    }
    EXPECT_TRUE(log.contains("('mute'): too slow")) << "never acknowledged";
    EXPECT_EQ(b.count<ev::Disconnected>(), 0);
}

// Flooding, guessing and silence cost the server a bounded amount: over-rate packets go
// unread, joins and wrong passwords answer "too many attempts", a silent connection is closed.
TEST(RoomService, FloodsGuessesAndSilentConnectionsAreThrottled) {
    server::ServerConfig config;
    config.peerMessagesPerSecond = 50;  // bursts of 100
    config.wrongPasswordsPerMinute = 10;  // bursts of 5
    // The two join limits are set high so that the many join attempts below meet the limit on
    // wrong passwords and not these.
    config.joinsPerSecond = 100;
    config.addressJoinsPerSecond = 100;
    SessionLoop net(config);
    LogCapture log;
    auto& host = net.client("host");
    auto& flooder = net.client("flooder");
    RoomOptions locked;
    locked.password = "sesame";
    net.create(host, "Vault", locked);
    net.join(flooder, "Vault", "sesame");
    // The clock stands still during the flood, so nothing is added to the allowance and at most
    // the burst of 100 gets through. The lower bound of 90 checks that the burst itself is let
    // through and not cut short.
    for (int i = 0; i < 500; ++i) flooder->sendMessage(1, "Post", Target::Others, {Arg(i)});
    net.settle();
    EXPECT_LE(host.count<ev::MessageReceived>(), 100);
    EXPECT_GE(host.count<ev::MessageReceived>(), 90);
    EXPECT_EQ(log.count("sends more than"), 1) << "one line, not one per packet";

    auto& guesser = net.client("guesser");
    // Asking with no password (a room joined by its name alone) is told one is needed, and
    // spends none of the tries below.
    for (int i = 0; i < 6; ++i) {
        guesser.clear();
        guesser->joinRoom("Vault", "");
        net.settle();
        ASSERT_NE(guesser.last<ev::JoinFailed>(), nullptr);
        EXPECT_EQ(guesser.last<ev::JoinFailed>()->code, ErrorCode::WrongPassword);
    }
    // The allowance is 5 tries and the clock does not move, so guesses 0 to 4 are checked and
    // found wrong, and 5 and 6 are turned away. Had the six attempts without a password counted,
    // the first guess would already be turned away.
    std::vector<ErrorCode> answers;
    for (int i = 0; i < 7; ++i) {
        guesser.clear();
        guesser->joinRoom("Vault", "guess" + std::to_string(i));
        net.settle();
        ASSERT_NE(guesser.last<ev::JoinFailed>(), nullptr);
        answers.push_back(guesser.last<ev::JoinFailed>()->code);
    }
    EXPECT_EQ(answers, (std::vector<ErrorCode>{ErrorCode::WrongPassword, ErrorCode::WrongPassword, ErrorCode::WrongPassword,
                                               ErrorCode::WrongPassword, ErrorCode::WrongPassword,
                                               ErrorCode::TooManyAttempts, ErrorCode::TooManyAttempts}));
    guesser.clear();
    guesser->joinRoom("Vault", "sesame");
    net.settle();
    EXPECT_FALSE(guesser->inRoom()) << "with no tries left even the right password is not checked";
    // At 10 tries a minute, 30 s brings back 5, and the right password is checked again.
    net.now += 30;  // tries come back
    guesser->joinRoom("Vault", "sesame");
    net.settle();
    EXPECT_TRUE(guesser->inRoom());

    // A connection that never says hello holds its slot for the hello timeout only.
    net.core.peerConnected(9999, net.now);
    // The connection is made on the core itself, with no client behind it that could say hello.
    // After 1 s it must still be open; adding the full hello timeout on top takes it past the
    // limit.
    net.now += 1;
    net.tick();
    EXPECT_FALSE(log.contains("peer 9999: no hello"));
    net.now += config.helloTimeout;
    net.tick();
    EXPECT_TRUE(log.contains("disconnecting peer 9999: no hello"));
}

TEST(RoomService, JoinAttemptsAreThrottledPerPeer) {
    server::ServerConfig config;
    config.joinsPerSecond = 2;  // bursts of 8
    SessionLoop net(config);
    auto& p = net.client("p");
    int refused = 0;
    // Twelve attempts while the clock stands still: the burst of 8 is answered in the ordinary
    // way, and 12 - 8 = 4 are turned away.
    for (int i = 0; i < 12; ++i) {
        p.clear();
        p->joinRoom("nowhere");
        net.settle();
        if (p.last<ev::JoinFailed>() && p.last<ev::JoinFailed>()->code == ErrorCode::TooManyAttempts) ++refused;
    }
    EXPECT_EQ(refused, 4);
    // A position of 0 means that the message begins with this text and does not merely contain it.
    EXPECT_EQ(p.last<ev::JoinFailed>()->message.find("too many attempts"), 0u);
}

} // namespace
} // namespace kv::test
