// A real korvane-server and clients over a bad link: the lossy proxy of tests/support sits
// between one client and the server, dropping, delaying, duplicating and reordering datagrams,
// or swallowing everything for a while.

#include "tests/server/RealServer.h"
#include "tests/support/UdpProxy.h"

namespace kv::test {
namespace {

using namespace kv::net;

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(enet_initialize(), 0);
        ASSERT_TRUE(server.start({}));
    }
    void TearDown() override { enet_deinitialize(); }

    bool run(const std::function<bool()>& done, double limit) {
        return until([&] {
            for (NetClient* c : clients) c->service();
        }, done, limit);
    }
    // `a` direct, `b` through `proxy`, both in room `name`.
    void meet(NetClient& a, NetClient& b, UdpProxy& proxy, const std::string& name) {
        clients = {&a, &b};
        a.session.setNickname("direct");
        b.session.setNickname("lossy");
        ASSERT_TRUE(a.session.connect(server.address()));
        ASSERT_TRUE(b.session.connect("127.0.0.1:" + std::to_string(proxy.port())));
        ASSERT_TRUE(run([&] { return a.session.connected() && b.session.connected(); }, 10));
        a.session.createRoom(name, {});
        ASSERT_TRUE(run([&] { return a.session.inRoom(); }, 10));
        b.session.joinRoom(name);
        ASSERT_TRUE(run([&] { return b.session.inRoom() && a.session.room()->players.size() == 2; }, 10));
    }
    static std::vector<int> numbers(const NetClient& c) {
        std::vector<int> out;
        for (const auto& e : c.events)
            if (auto* m = std::get_if<ev::MessageReceived>(&e))
                if (!m->args.empty())
                    if (auto* v = std::get_if<std::int32_t>(&m->args[0].storage())) out.push_back(*v);
        return out;
    }

    RealServer server;
    std::vector<NetClient*> clients;
};

// Halfway through, the link goes dead for longer than the 3 s link timeout (and at 10% loss the
// timeout may fire on its own as well): the client resumes its place and both ends send again
// what the dropped link had in flight, so every message still arrives once.
TEST_F(LinkTest, OverALossyLinkEveryMessageArrivesOnceInOrderAndStreamsKeepTheLatest) {
    UdpProxy proxy(static_cast<std::uint16_t>(server.port()), {0.10, 100, 50, 0.05});
    ASSERT_NE(proxy.port(), 0);
    NetClient a, b;
    meet(a, b, proxy, "Storm");
    auto crate = a.session.instantiate("Car", {}, {});
    ASSERT_FALSE(crate.empty());

    std::vector<int> expected;
    for (int i = 0; i < 150; ++i) {
        expected.push_back(i);
        a.session.sendMessage(1, "Post", Target::Others, {Arg(i)});
        b.session.sendMessage(1, "Post", Target::Others, {Arg(i)});
        a.session.writeStream(crate[0], {static_cast<std::uint8_t>(i)});
        if (i == 75) proxy.blackout(6.0);  // with messages on their way both ways
        run([] { return false; }, 0.005);
    }
    // The last stream value is repeated, as a game's owner would at its send rate.
    double nextStream = 0;
    ASSERT_TRUE(run([&] {
        if (seconds() >= nextStream) {
            nextStream = seconds() + 0.05;
            a.session.writeStream(crate[0], {149});
        }
        return numbers(b).size() >= expected.size() && numbers(a).size() >= expected.size() && b.last<ev::StreamData>() &&
               b.last<ev::StreamData>()->data == Bytes{149};
    }, 40)) << numbers(b).size() << " and " << numbers(a).size() << " of " << expected.size() << " arrived; the server said:\n"
            << server.log();
    run([] { return false; }, 0.5);  // late duplicates would show up now
    EXPECT_EQ(numbers(b), expected) << "reliable messages through the bad link: once each, in order";
    EXPECT_EQ(numbers(a), expected) << "and the other way";
    EXPECT_GT(proxy.dropped(), 0u) << "the link did lose datagrams";
    EXPECT_GE(b.count<ev::Resumed>(), 1) << "the dead link was noticed and the place taken up again";
    EXPECT_EQ(b.count<ev::Disconnected>(), 0);
    EXPECT_EQ(a.count<ev::PlayerLeft>(), 0);
}

TEST_F(LinkTest, ALinkDeadForSecondsComesBackAsTheSameActorWithItsObjects) {
    UdpProxy proxy(static_cast<std::uint16_t>(server.port()), {});
    ASSERT_NE(proxy.port(), 0);
    NetClient a, b;
    meet(a, b, proxy, "Tunnel");
    auto crate = b.session.instantiate("Car", {}, {});
    ASSERT_FALSE(crate.empty());
    ASSERT_TRUE(run([&] { return a.last<ev::Instantiated>() != nullptr; }, 5));
    const std::int32_t actor = b.session.localActor();

    // Longer than the link timeout (3 s), shorter than the grace (20 s).
    proxy.blackout(5.0);
    ASSERT_TRUE(run([&] { return b.session.reconnecting(); }, 8)) << "the client noticed the dead link";
    ASSERT_TRUE(run([&] { return b.count<ev::Resumed>() == 1; }, 15)) << "back within the grace";
    EXPECT_EQ(b.session.localActor(), actor);
    EXPECT_EQ(a.count<ev::PlayerLeft>(), 0);
    EXPECT_EQ(a.count<ev::Destroyed>(), 0) << "its objects stayed";
    EXPECT_EQ(b.count<ev::Disconnected>(), 0);
    EXPECT_TRUE(b.session.isMine(crate[0]));
    // And the room goes on, both ways.
    a.session.sendMessage(1, "Post", Target::Others, {Arg(1)});
    b.session.sendMessage(1, "Post", Target::Others, {Arg(2)});
    ASSERT_TRUE(run([&] { return !numbers(b).empty() && !numbers(a).empty(); }, 5));
    EXPECT_EQ(numbers(b), std::vector<int>{1});
    EXPECT_EQ(numbers(a), std::vector<int>{2});
}

} // namespace
} // namespace kv::test
