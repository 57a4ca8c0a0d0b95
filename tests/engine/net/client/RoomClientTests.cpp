/*
 * Runs several clients in one process against a loopback hub and checks that messages, object
 * creation and removal, scene loads, ownership and the master role come out the same on each side.
 * Tests load the board scene in each world, join the room, act as one client through room.with,
 * and step until another client shows the effect. Board notes the network operations it runs and
 * who sent them, so a test can read back content, order and owner. Actor numbers follow the
 * joining order from 1, so client 0 is actor 1 and the first master.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/BuildList.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "tests/support/LoopbackRoom.h"

using namespace kv;
using namespace kv::test;

namespace {

// Records the network operations it runs, with the sender the client saw.
class Board : public Component {
    KV_OPERATIONS(Board)
public:
    struct Entry {
        std::string what;
        int value;
        int sender;
        bool fromOwner;
    };
    std::vector<Entry> got;
    bool startedInScene = false;
    void start() override { startedInScene = true; }
    void Post(int v) { record("Post", v); }
    void LocalOnly(int v) { record("LocalOnly", v); }

private:
    // Sender and ownership are read here, while the operation is still running, because both
    // describe the message being handled at that moment. A board without a view counts as not from
    // the owner.
    void record(const char* what, int v) {
        auto* view = getComponent<NetworkView>();
        got.push_back({what, v, RoomClient::of(world()).currentSender(), view && view->senderIsOwner()});
    }
};
// Post is listed for the network and LocalOnly as a plain message. A peer that asks for LocalOnly
// is refused with a log line naming it, which OperationNotListedForTheNetworkIsDropped checks.
void Board::describe(Operations<Board>& ops) {
    ops.network("Post", &Board::Post);
    ops.message("LocalOnly", &Board::LocalOnly);
}

// The view numbers are written by hand so that the same object has the same number on each client:
// 7 for the board, 8 for the truck. Scenes 80 and 81 share this builder, so view 7 exists in both
// of them.
void boardScene(Scene& s) {
    GameObject& o = s.createObject("board");
    o.addComponent<Board>();
    o.addComponent<NetworkView>()->viewId = 7;
    s.createObject("truck").addComponent<NetworkView>()->viewId = 8;
}

// Looks the board up afresh by name, since loading a scene replaces the object; null when the
// current scene has none.
Board* boardOf(World& w) {
    GameObject* o = w.scene().find("board");
    return o ? o->getComponent<Board>() : nullptr;
}

std::vector<int> values(const Board& b) {
    std::vector<int> out;
    for (auto& e : b.got) out.push_back(e.value);
    return out;
}

class RoomClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        BuildList::set(80, "board A", boardScene);
        BuildList::set(81, "board B", boardScene);
        Templates::add("net-crate", [](GameObject& root) {
            root.addComponent<NetworkView>();
            root.addComponent<Board>();
        });
    }
    // Called before joining, so that views 7 and 8 exist by the time the room's messages arrive.
    void loadBoards(LoopbackRoom& room) {
        for (int i = 0; i < room.size(); ++i) room.world(i).loadSceneNow(80);
    }
};

} // namespace

TEST_F(RoomClientTest, MessageToAllRunsOnSenderAtOnceAndOnOthersInOrder) {
    LoopbackRoom room(3);
    loadBoards(room);
    ASSERT_TRUE(room.joinAll("r"));
    Board* mine = boardOf(room.world(0));
    room.with(0, [&] {
        auto* view = mine->getComponent<NetworkView>();
        for (int v : {1, 2, 3}) view->rpc("Post", RpcTarget::All, {v});
    });
    // No step has run since the send, so what client 0 holds was run inside rpc() and the others
    // can have nothing yet.
    EXPECT_EQ(values(*mine), (std::vector<int>{1, 2, 3})) << "runs inside the send call";
    EXPECT_TRUE(boardOf(room.world(1))->got.empty());
    ASSERT_TRUE(room.stepUntil([&] { return boardOf(room.world(2))->got.size() == 3; }));
    for (int i = 1; i < 3; ++i) {
        const Board& b = *boardOf(room.world(i));
        EXPECT_EQ(values(b), (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(b.got[0].sender, room.client(0).localActor());
        EXPECT_TRUE(b.got[0].fromOwner) << "the scene view's owner is the master, who sent it";
    }
    EXPECT_EQ(mine->got.size(), 3u) << "no echo back to the sender";
}

TEST_F(RoomClientTest, SenderIsStampedAndOwnershipCanBeChecked) {
    LoopbackRoom room(2);
    loadBoards(room);
    ASSERT_TRUE(room.joinAll("r"));
    // Others leaves the sender out: client 1 asks, and client 0, which is the master and so the
    // view's owner, runs it.
    room.with(1, [&] { boardOf(room.world(1))->getComponent<NetworkView>()->rpc("Post", RpcTarget::Others, {9}); });
    ASSERT_TRUE(room.stepUntil([&] { return !boardOf(room.world(0))->got.empty(); }));
    const auto& e = boardOf(room.world(0))->got.front();
    EXPECT_EQ(e.sender, room.client(1).localActor());
    EXPECT_FALSE(e.fromOwner) << "a scene view belongs to the master; another client is not its owner";
}

TEST_F(RoomClientTest, OperationNotListedForTheNetworkIsDropped) {
    LoopbackRoom room(2);
    loadBoards(room);
    ASSERT_TRUE(room.joinAll("r"));
    LogCapture log;
    room.with(0, [&] { boardOf(room.world(0))->getComponent<NetworkView>()->rpc("LocalOnly", RpcTarget::Others, {4}); });
    // Nothing is due to arrive, so there is no condition to wait for; five steps give a wrongly
    // accepted message time to show up.
    room.steps(5);
    EXPECT_TRUE(boardOf(room.world(1))->got.empty());
    EXPECT_TRUE(log.contains("LocalOnly"));
}

TEST_F(RoomClientTest, BufferedMessageAndCreationReachALateJoinerButARemovedOneDoesNot) {
    LoopbackRoom room(3);
    loadBoards(room);
    // Clients 0 and 1 are in the room; client 2 joins late.
    for (int i = 0; i < 3; ++i) room.client(i).connectLoopback(room.hub());
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).isConnected(); }));
    // Client 0 creates the room and client 1 joins it by hand, so client 2 stays connected but
    // outside until there is a history to catch up on.
    room.client(0).createRoom("r", CreateRoomOptions{});
    ASSERT_TRUE(room.stepUntil([&] { return room.client(0).inRoom(); }));
    room.client(1).joinRoom("r");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(1).inRoom(); }));

    GameObject* kept = nullptr;
    GameObject* removed = nullptr;
    room.with(0, [&] {
        boardOf(room.world(0))->getComponent<NetworkView>()->rpc("Post", RpcTarget::AllBuffered, {42});
        kept = room.client(0).instantiate("net-crate", Vec3{1, 0, 0}, Quat::identity());
        removed = room.client(0).instantiate("net-crate", Vec3{2, 0, 0}, Quat::identity());
    });
    ASSERT_NE(kept, nullptr);
    // The numbers are taken now, because removed must not be used after destroy().
    int keptId = kept->getComponent<NetworkView>()->viewId;
    int removedId = removed->getComponent<NetworkView>()->viewId;
    EXPECT_NE(keptId, 0);
    // Client 1 must have seen the crate first, or the null it reports further down would prove
    // nothing about the removal.
    ASSERT_TRUE(room.stepUntil([&] { return room.client(1).findView(removedId) != nullptr; }));
    room.with(0, [&] { room.client(0).destroy(removed); });
    ASSERT_TRUE(room.stepUntil([&] { return room.client(1).findView(removedId) == nullptr; }));

    room.client(2).joinRoom("r");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && room.client(2).findView(keptId) != nullptr; }));
    room.steps(3);
    EXPECT_EQ(values(*boardOf(room.world(2))), (std::vector<int>{42}));
    EXPECT_EQ(room.client(2).findView(removedId), nullptr);
    NetworkView* copy = room.client(2).findView(keptId);
    EXPECT_FALSE(copy->isMine());
    EXPECT_EQ(copy->ownerActor(), room.client(0).localActor());
    // The copy starts at x = 1, the place passed to instantiate, so the position travels with the
    // creation.
    EXPECT_NEAR(copy->transform().position().x, 1.0f, 1e-5f);
}

TEST_F(RoomClientTest, RoomWideSceneLoadLosesNoMessageAcrossIt) {
    LoopbackRoom room(2);
    loadBoards(room);
    ASSERT_TRUE(room.joinAll("r"));
    room.with(0, [&] {
        ASSERT_TRUE(room.client(0).loadLevel(81));
    });
    room.step(); // the master's own load happens at the end of its frame
    ASSERT_EQ(room.world(0).scene().buildIndex(), 81);
    // The master is already in scene 81 while client 1 may still be in 80, and both scenes have a
    // view 7. Run too early, the 5 would land on the old board and be lost with it.
    room.with(0, [&] { boardOf(room.world(0))->getComponent<NetworkView>()->rpc("Post", RpcTarget::Others, {5}); });
    // Checking the build number first makes sure the board looked at is the new scene's; boardOf
    // can return null in between.
    ASSERT_TRUE(room.stepUntil([&] { return room.world(1).scene().buildIndex() == 81 && boardOf(room.world(1)) &&
                                            !boardOf(room.world(1))->got.empty(); }));
    EXPECT_EQ(values(*boardOf(room.world(1))), (std::vector<int>{5}));
}

TEST_F(RoomClientTest, MasterRemovesASceneObjectForTheRoomAndLaterJoiners) {
    LoopbackRoom room(3);
    loadBoards(room);
    for (int i = 0; i < 3; ++i) room.client(i).connectLoopback(room.hub());
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).isConnected(); }));
    room.client(0).createRoom("r", CreateRoomOptions{});
    ASSERT_TRUE(room.stepUntil([&] { return room.client(0).inRoom(); }));
    room.client(1).joinRoom("r");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(1).inRoom(); }));

    // A non-master cannot remove the scene's truck.
    room.with(1, [&] { room.client(1).destroy(room.world(1).scene().find("truck")); });
    room.steps(5);
    EXPECT_NE(room.world(0).scene().find("truck"), nullptr);

    room.with(0, [&] { room.client(0).destroy(room.world(0).scene().find("truck")); });
    ASSERT_TRUE(room.stepUntil([&] { return room.client(1).findView(8) == nullptr; }));
    // Client 2 built its own truck when it loaded the scene, before it joined, so the room has to
    // tell it about the removal.
    room.client(2).joinRoom("r");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom(); }));
    room.steps(3);
    EXPECT_EQ(room.world(2).scene().find("truck"), nullptr) << "a late joiner removes it too";
}

TEST_F(RoomClientTest, ACarriedItemActsForItsCarrier) {
    Templates::add("net-carrier", [](GameObject& root) { root.addComponent<NetworkView>(); });
    LoopbackRoom room(2);
    loadBoards(room);
    ASSERT_TRUE(room.joinAll("r"));
    // The board is a scene view (the master's) that follows whoever carries it.
    for (int i = 0; i < 2; ++i) boardOf(room.world(i))->getComponent<NetworkView>()->ownerFollowsCarrier = true;
    GameObject* carrier = nullptr;
    room.with(1, [&] { carrier = room.client(1).instantiate("net-carrier", Vec3{}, Quat::identity()); });
    int carrierId = carrier->getComponent<NetworkView>()->viewId;
    // carry() follows findView(carrierId) in both worlds without a null check, so the carrier has
    // to have reached client 0 first.
    ASSERT_TRUE(room.stepUntil([&] { return room.client(0).findView(carrierId) != nullptr; }));

    // Sets the parent in each world by hand, so the test depends on the ownership rule and not on
    // any syncing of parents. Each world uses its own copy of the carrier; null puts the board
    // back at the top level.
    auto carry = [&](bool on) {
        for (int i = 0; i < 2; ++i) {
            Transform& board = boardOf(room.world(i))->transform();
            board.setParent(on ? &room.client(i).findView(carrierId)->transform() : nullptr);
        }
    };
    carry(true);
    // isMine() changes with the parent, with no message in between: under client 1's carrier the
    // board is client 1's, on both sides.
    EXPECT_TRUE(boardOf(room.world(1))->getComponent<NetworkView>()->isMine());
    EXPECT_FALSE(boardOf(room.world(0))->getComponent<NetworkView>()->isMine());
    room.with(1, [&] { boardOf(room.world(1))->getComponent<NetworkView>()->rpc("Post", RpcTarget::Others, {3}); });
    ASSERT_TRUE(room.stepUntil([&] { return !boardOf(room.world(0))->got.empty(); }));
    EXPECT_TRUE(boardOf(room.world(0))->got.back().fromOwner) << "the carrier's player speaks for the item";

    carry(false);
    EXPECT_TRUE(boardOf(room.world(0))->getComponent<NetworkView>()->isMine()) << "put down, it is the master's again";
    room.with(1, [&] { boardOf(room.world(1))->getComponent<NetworkView>()->rpc("Post", RpcTarget::Others, {4}); });
    ASSERT_TRUE(room.stepUntil([&] { return boardOf(room.world(0))->got.size() == 2; }));
    EXPECT_FALSE(boardOf(room.world(0))->got.back().fromOwner);
}

namespace {
// Records the actor every master-switch callback names.
class MasterWatch : public Component, public RoomCallbacks {
public:
    std::vector<int> named;
    void onMasterClientSwitched(const NetPlayer& p) override { named.push_back(p.actorNumber); }
};
} // namespace

TEST_F(RoomClientTest, TwoLeavesInOneBatchNameTheRealMasters) {
    LoopbackRoom room(4);
    loadBoards(room);
    ASSERT_TRUE(room.joinAll("r"));
    MasterWatch* watch = nullptr;
    room.with(3, [&] { watch = room.world(3).scene().createObject("watch").addComponent<MasterWatch>(); });
    // The master and the next in line leave in the same frame: client 3 reads both switches
    // in one batch, after both players are gone from its room state.
    room.client(0).leaveRoom();
    // No step may come between the two leaves, or client 3 could read the switches in separate
    // batches.
    room.client(1).leaveRoom();
    ASSERT_TRUE(room.stepUntil([&] { return room.client(3).roomPlayerCount() == 2 && watch->named.size() == 2; }));
    // Client i joined as actor i + 1. Actor 1 leaves and the role goes to 2, then 2 leaves and it
    // goes to 3; the callbacks must carry those numbers although actor 2 is already gone.
    EXPECT_EQ(watch->named, (std::vector<int>{2, 3})) << "each switch names the actor the server chose, never 0";
    EXPECT_EQ(room.client(3).masterActor(), 3);
}

namespace {
// Records what a client's room callbacks say about other players and the link.
class RoomWatch : public Component, public RoomCallbacks {
public:
    // Each list stays empty while its callback has not come, and the resume tests rely on that to
    // show that a dropped link went unnoticed.
    std::vector<int> left, masters;
    std::vector<std::string> disconnects;
    void onPlayerLeftRoom(const NetPlayer& p) override { left.push_back(p.actorNumber); }
    void onMasterClientSwitched(const NetPlayer& p) override { masters.push_back(p.actorNumber); }
    void onDisconnected(const std::string& cause) override { disconnects.push_back(cause); }
};
// Call it after the scene is loaded: the watcher lives in the current scene of world i, so the
// returned pointer holds while that scene stays loaded.
RoomWatch* watch(LoopbackRoom& room, int i) {
    RoomWatch* w = nullptr;
    room.with(i, [&] { w = room.world(i).scene().createObject("watch").addComponent<RoomWatch>(); });
    return w;
}
} // namespace

// A link that drops comes back by itself as the same actor: its objects stayed, what the room
// said meanwhile arrives once and in order, and the others never saw it leave.
TEST_F(RoomClientTest, ADroppedLinkResumesTheSameActorWithItsObjectsAndWhatItMissed) {
    LoopbackRoom room(3);
    loadBoards(room);
    ASSERT_TRUE(room.joinAll("r"));
    RoomWatch* other = watch(room, 2);
    RoomWatch* dropped = watch(room, 1);
    GameObject* crate = nullptr;
    room.with(1, [&] { crate = room.client(1).instantiate("net-crate", Vec3{1, 0, 0}, Quat::identity()); });
    int crateId = crate->getComponent<NetworkView>()->viewId;
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).findView(crateId) != nullptr; }));
    const int actor = room.client(1).localActor();

    // The hub knows a client by its peer, so the peer is looked up from the client's transport;
    // the link is cut without leaveRoom being called.
    room.hub().loseLink(net::LoopbackHub::peerOf(*room.client(1).session()->transport()));
    // Sent while client 1 has no link, so these three must be kept for it and handed over when it
    // resumes.
    room.with(0, [&] {
        auto* view = boardOf(room.world(0))->getComponent<NetworkView>();
        for (int v : {1, 2, 3}) view->rpc("Post", RpcTarget::Others, {v});
    });
    room.step();
    EXPECT_TRUE(room.client(1).inRoom()) << "the place is still this client's while it reconnects";
    ASSERT_TRUE(room.stepUntil([&] { return !room.client(1).session()->reconnecting(); }));
    // Waiting for at least three, then five steps more, lets a repeat such as 1, 2, 3, 3 show up
    // in the exact comparison below.
    ASSERT_TRUE(room.stepUntil([&] { return boardOf(room.world(1))->got.size() >= 3; }));
    room.steps(5);
    EXPECT_EQ(values(*boardOf(room.world(1))), (std::vector<int>{1, 2, 3})) << "missed messages, once, in order";
    EXPECT_EQ(room.client(1).localActor(), actor);
    EXPECT_NE(room.client(2).findView(crateId), nullptr) << "its objects stay in the room";
    EXPECT_NE(room.client(1).findView(crateId), nullptr);
    EXPECT_TRUE(other->left.empty());
    EXPECT_TRUE(dropped->disconnects.empty()) << "the game never saw the link go";

    // It goes on: its messages reach the others again.
    room.with(1, [&] { crate->getComponent<NetworkView>()->rpc("Post", RpcTarget::Others, {9}); });
    ASSERT_TRUE(room.stepUntil([&] {
        NetworkView* v = room.client(2).findView(crateId);
        return v && !v->getComponent<Board>()->got.empty();
    }));
}

// The master's dropped link hands the role on at once; back, it knows it is master no more.
TEST_F(RoomClientTest, ADroppedMasterPassesTheRoleAtOnceAndLearnsItOnResuming) {
    LoopbackRoom room(3);
    loadBoards(room);
    ASSERT_TRUE(room.joinAll("r"));
    RoomWatch* w = watch(room, 2);
    room.hub().loseLink(net::LoopbackHub::peerOf(*room.client(0).session()->transport()));
    // The limit of five steps is what tests "at once": the role must move on without waiting for
    // the old master to come back or be given up.
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).masterActor() == 2; }, 5));
    // The old master missed the switch while cut off, so it has to learn of it after resuming: the
    // master is now actor 2, client 1.
    ASSERT_TRUE(room.stepUntil([&] { return !room.client(0).session()->reconnecting(); }));
    room.steps(3);
    EXPECT_EQ(room.client(0).masterActor(), 2);
    EXPECT_FALSE(room.client(0).isMasterClient());
    EXPECT_EQ(w->masters, (std::vector<int>{2}));
    EXPECT_TRUE(w->left.empty());
}

// The master's room object (a crate) outlives the master: the next master controls it, a
// later joiner gets it under that owner, and only the master of the moment removes it. A plain
// creation still goes with its player.
TEST_F(RoomClientTest, ARoomObjectStaysWhenItsMakerLeavesAndServesTheNextMaster) {
    LoopbackRoom room(4);
    loadBoards(room);
    ASSERT_TRUE(room.joinAll("r", 8, 3));  // client 3 joins later

    LogCapture log;
    GameObject* crate = nullptr;
    GameObject* soldier = nullptr;
    room.with(1, [&] { EXPECT_EQ(room.client(1).instantiateRoomObject("net-crate", Vec3{}, Quat::identity()), nullptr); });
    EXPECT_TRUE(log.contains("only the master client"));
    room.with(0, [&] {
        crate = room.client(0).instantiateRoomObject("net-crate", Vec3{3, 0, 0}, Quat::identity());
        soldier = room.client(0).instantiate("net-crate", Vec3{}, Quat::identity());
    });
    ASSERT_NE(crate, nullptr);
    const int crateId = crate->getComponent<NetworkView>()->viewId;
    const int soldierId = soldier->getComponent<NetworkView>()->viewId;
    // The soldier was created after the crate, so once it has arrived on client 2 the crate has
    // too.
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).findView(soldierId) != nullptr; }));
    EXPECT_TRUE(room.client(0).findView(crateId)->isMine());
    EXPECT_FALSE(room.client(1).findView(crateId)->isMine());

    // Another player can neither take it from the room nor speak for it.
    room.with(1, [&] {
        // The message goes out after the refused removal and serves as a marker: once client 2 has
        // run it, a removal that had been accepted would have arrived as well.
        room.client(1).destroy(&room.client(1).findView(crateId)->gameObject());
        room.client(1).findView(crateId)->rpc("Post", RpcTarget::Others, {1});
    });
    ASSERT_TRUE(room.stepUntil([&] { return !room.client(2).findView(crateId)->getComponent<Board>()->got.empty(); }));
    EXPECT_FALSE(room.client(2).findView(crateId)->getComponent<Board>()->got.back().fromOwner);
    EXPECT_NE(room.client(0).findView(crateId), nullptr);
    EXPECT_NE(room.client(1).findView(crateId), nullptr);

    const int next = room.client(1).localActor();
    room.client(0).leaveRoom();
    // Both conditions matter: the role passes to client 1, and the soldier, a plain creation, goes
    // with its player.
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).masterActor() == next && room.client(2).findView(soldierId) == nullptr; }));
    for (int i : {1, 2}) {
        NetworkView* v = room.client(i).findView(crateId);
        ASSERT_NE(v, nullptr) << "client " << i << " lost the crate with its maker";
        EXPECT_EQ(v->ownerActor(), next);
        EXPECT_NEAR(v->transform().position().x, 3.0f, 1e-5f);
    }
    EXPECT_TRUE(room.client(1).findView(crateId)->isMine());
    room.with(1, [&] { room.client(1).findView(crateId)->rpc("Post", RpcTarget::Others, {2}); });
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).findView(crateId)->getComponent<Board>()->got.size() == 2; }));
    EXPECT_TRUE(room.client(2).findView(crateId)->getComponent<Board>()->got.back().fromOwner) << "the new master speaks for it";

    room.client(3).joinRoom("r");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(3).inRoom() && room.client(3).findView(crateId) != nullptr; }));
    room.steps(3);
    EXPECT_EQ(room.client(3).findView(crateId)->ownerActor(), next);
    EXPECT_EQ(room.client(3).findView(soldierId), nullptr);

    // The new master can replace a used one: it removes it for the room.
    room.with(1, [&] { room.client(1).destroy(&room.client(1).findView(crateId)->gameObject()); });
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).findView(crateId) == nullptr && room.client(3).findView(crateId) == nullptr; }));
}
