// RoomSession over real UDP: an ENet server host with the server core in this process, on
// 127.0.0.1 and a free port, serviced in the same loop as the clients.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

#include "engine/core/Log.h"
#include "engine/net/EnetClientHost.h"
#include "engine/net/EnetServerHost.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/RoomSession.h"
#include "server/ServerCore.h"

namespace kv::net {
namespace {

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

struct UdpClient {
    UdpClient() = default;
    explicit UdpClient(std::unique_ptr<Transport> t) : session(std::move(t)) {}
    RoomSession session{std::make_unique<EnetTransport>()};
    std::vector<SessionEvent> events;
    template <class E>
    const E* last() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (auto* x = std::get_if<E>(&*it)) return x;
        return nullptr;
    }
};

class EnetSession : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setEchoToStderr(false);
        std::string err;
        ASSERT_TRUE(host.open({}, &err)) << err;
        host.setHandler(&core);
        address = "127.0.0.1:" + std::to_string(host.port());
    }
    void TearDown() override { Log::setEchoToStderr(true); }

    // Services everything until `done` holds or 5 seconds pass.
    bool until(const std::function<bool()>& done) {
        double end = seconds() + 5.0;
        while (seconds() < end) {
            host.service(1, seconds());
            for (UdpClient* c : {&a, &b}) {
                c->session.service();
                c->session.poll(c->events);
            }
            if (done()) return true;
        }
        return false;
    }

    EnetServerHost host;
    server::ServerCore core{host};
    std::string address;
    UdpClient a, b;
};

TEST_F(EnetSession, TwoClientsMeetTalkAndStreamOverUdp) {
    a.session.setNickname("alpha");
    b.session.setNickname("beta");
    ASSERT_TRUE(a.session.connect(address));
    ASSERT_TRUE(b.session.connect(address));
    ASSERT_TRUE(until([&] { return a.session.connected() && b.session.connected(); }));

    a.session.createRoom("Udp", {});
    ASSERT_TRUE(until([&] { return a.session.inRoom(); }));
    b.session.joinRoom("Udp");
    ASSERT_TRUE(until([&] { return b.session.inRoom() && a.last<ev::PlayerEntered>(); }));
    EXPECT_EQ(b.session.room()->players[0].nickname, "alpha");

    for (int i = 0; i < 10; ++i) a.session.sendMessage(3, "Seq", Target::Others, {Arg(i)});
    ASSERT_TRUE(until([&] {
        int n = 0;
        for (auto& e : b.events)
            if (std::holds_alternative<ev::MessageReceived>(e)) ++n;
        return n == 10;
    }));
    int expected = 0;
    for (auto& e : b.events)
        if (auto* m = std::get_if<ev::MessageReceived>(&e)) {
            EXPECT_EQ(m->args[0], Arg(expected++));
            EXPECT_EQ(m->sender, 1);
        }

    auto car = a.session.instantiate("Car", {}, {});
    ASSERT_FALSE(car.empty());
    // Streams are unreliable: write until one lands (bounded by until's deadline).
    ASSERT_TRUE(until([&] {
        a.session.writeStream(car[0], {7, 7});
        return b.last<ev::StreamData>() != nullptr;
    }));
    EXPECT_EQ(b.last<ev::StreamData>()->data, (Bytes{7, 7}));
    EXPECT_EQ(b.last<ev::StreamData>()->viewId, car[0]);

    a.session.ping();
    ASSERT_TRUE(until([&] { return a.last<ev::Pong>() != nullptr; }));
    EXPECT_GE(a.last<ev::Pong>()->roundTripMs, 0.0);

    b.session.disconnect();
    ASSERT_TRUE(until([&] { return a.last<ev::PlayerLeft>() != nullptr; }));
    EXPECT_EQ(b.last<ev::Disconnected>()->cause, "client disconnect");
}

// Many sessions on two shared client sockets, more than a server host's first window of peer
// slots: every one connects, a room of them hears one member's messages in order, and a
// member that leaves is seen leaving with its own goodbye.
TEST(EnetClientHost, ManySessionsShareOneSocketEach) {
    Log::setEchoToStderr(false);
    EnetServerHost server;
    EnetServerHost::Options options;
    options.maxPeers = 300;
    options.maxPeersPerAddress = 300;
    std::string err;
    ASSERT_TRUE(server.open(options, &err)) << err;
    server::ServerCore core{server};
    server.setHandler(&core);
    const std::string address = "127.0.0.1:" + std::to_string(server.port());

    constexpr int PerSocket = 60;
    EnetClientHost sockets[2];
    std::vector<std::unique_ptr<UdpClient>> clients;
    for (int k = 0; k < 2; ++k) {
        ASSERT_TRUE(sockets[k].open("127.0.0.1", PerSocket, &err)) << err;
        for (int i = 0; i < PerSocket; ++i) {
            auto c = std::make_unique<UdpClient>(sockets[k].transport(3.0, 5.0, static_cast<std::uint32_t>(clients.size())));
            c->session.setNickname("p" + std::to_string(clients.size()));
            ASSERT_TRUE(c->session.connect(address));
            clients.push_back(std::move(c));
        }
    }
    // A socket holds what it was opened for.
    RoomSession extra(sockets[0].transport());
    EXPECT_FALSE(extra.connect(address));

    // Each socket names the sessions that got something, once a service.
    std::vector<int> listed(clients.size(), 0);
    bool listedTwice = false;
    auto until = [&](const std::function<bool()>& done) {
        double end = seconds() + 10.0;
        while (seconds() < end) {
            server.service(1, seconds());
            for (EnetClientHost& h : sockets) {
                h.service();
                std::vector<std::uint32_t> tags = h.ready();
                std::sort(tags.begin(), tags.end());
                listedTwice = listedTwice || std::adjacent_find(tags.begin(), tags.end()) != tags.end();
                for (std::uint32_t t : tags) ++listed.at(t);
            }
            for (auto& c : clients) {
                c->session.service();
                c->session.poll(c->events);
            }
            for (EnetClientHost& h : sockets) h.flush();
            if (done()) return true;
        }
        return false;
    };
    ASSERT_TRUE(until([&] {
        return std::all_of(clients.begin(), clients.end(), [](auto& c) { return c->session.connected(); });
    }));
    EXPECT_EQ(server.peerCount(), clients.size());

    // Players 0, 15, 30, ... 105 (on both sockets) in one room.
    std::vector<UdpClient*> room;
    for (std::size_t i = 0; i < 8; ++i) room.push_back(clients[i * 15].get());
    room[0]->session.createRoom("Shared", {});
    ASSERT_TRUE(until([&] { return room[0]->session.inRoom(); }));
    for (std::size_t i = 1; i < 8; ++i) room[i]->session.joinRoom("Shared");
    ASSERT_TRUE(until([&] { return std::all_of(room.begin(), room.end(), [](UdpClient* c) { return c->session.inRoom(); }); }));
    ASSERT_TRUE(until([&] { return clients[0]->session.room()->players.size() == 8; }));

    std::fill(listed.begin(), listed.end(), 0);
    for (int i = 0; i < 20; ++i) room[0]->session.sendMessage(3, "Seq", Target::Others, {Arg(i)});
    auto received = [](UdpClient* c) {
        std::vector<Arg> got;
        for (auto& e : c->events)
            if (auto* m = std::get_if<ev::MessageReceived>(&e); m && m->name == "Seq") got.push_back(m->args[0]);
        return got;
    };
    ASSERT_TRUE(until([&] { return std::all_of(room.begin() + 1, room.end(), [&](UdpClient* c) { return received(c).size() == 20; }); }));
    for (UdpClient* c : room) {
        if (c == room[0]) continue;
        for (int i = 0; i < 20; ++i) EXPECT_EQ(received(c)[static_cast<std::size_t>(i)], Arg(i));
    }
    for (std::size_t i = 1; i < 8; ++i) EXPECT_GT(listed[i * 15], 0) << "member " << i << " heard but never named ready";
    EXPECT_FALSE(listedTwice);
    EXPECT_GT(sockets[0].datagramsReceived() + sockets[1].datagramsReceived(), 0u);

    room[7]->session.disconnect();
    ASSERT_TRUE(until([&] { return room[0]->last<ev::PlayerLeft>() != nullptr && room[7]->last<ev::Disconnected>(); }));
    EXPECT_EQ(room[7]->last<ev::Disconnected>()->cause, "client disconnect");
    Log::setEchoToStderr(true);
}

// A host that holds its sends gathers what it sends one peer over many rounds into one
// datagram, keeps it in order, and closes the peer only after it.
TEST(EnetServerHost, HeldSendsGoTogetherInOrderAndBeforeTheClose) {
    struct Peers : PacketHandler {
        std::vector<PeerId> connected;
        void peerConnected(PeerId peer, double) override { connected.push_back(peer); }
        void peerDisconnected(PeerId, double, bool) override {}
        void receive(PeerId, std::span<const std::uint8_t>, Channel, double) override {}
        void tick(double) override {}
    } peers;
    EnetServerHost server;
    EnetServerHost::Options options;
    options.sendIntervalSeconds = 0.05;
    ASSERT_TRUE(server.open(options, nullptr));
    server.setHandler(&peers);
    EnetClientHost socket;
    ASSERT_TRUE(socket.open("127.0.0.1", 1, nullptr));
    std::unique_ptr<Transport> client = socket.transport();
    ASSERT_TRUE(client->connect("127.0.0.1:" + std::to_string(server.port())));

    // The host's clock is the test's: 1 ms a round.
    double clock = 100.0;
    std::vector<TransportEvent> events;
    auto round = [&] {
        server.service(0, clock += 0.001);
        socket.service();
        client->poll(events);
        socket.flush();
    };
    double end = seconds() + 5.0;
    while (seconds() < end && peers.connected.empty()) round();
    ASSERT_EQ(peers.connected.size(), 1u);
    const PeerId peer = peers.connected[0];
    for (int i = 0; i < 10; ++i) round();  // the connection's own traffic is done
    events.clear();

    const std::uint64_t before = socket.datagramsReceived();
    for (std::uint8_t i = 0; i < 30; ++i) {
        const std::uint8_t packet[] = {i, 0x4B};
        server.send(std::span<const PeerId>(&peer, 1), packet, Channel::Reliable);
        // What is held counts in the peer's queue (the core paces replays and finds slow peers by it).
        if (i == 0) {
            EXPECT_GE(server.queuedBytes(peer), sizeof packet);
        }
        round();
    }
    server.close(peer);
    end = seconds() + 5.0;
    while (seconds() < end && (events.empty() || events.back().kind != TransportEvent::Kind::Disconnected)) round();

    ASSERT_EQ(events.size(), 31u);
    for (std::uint8_t i = 0; i < 30; ++i) {
        ASSERT_EQ(events[i].kind, TransportEvent::Kind::Received);
        EXPECT_EQ(events[i].data, (std::vector<std::uint8_t>{i, 0x4B}));
    }
    EXPECT_EQ(events[30].kind, TransportEvent::Kind::Disconnected);
    // 30 sends within one interval: a datagram for them and one for the goodbye, give or take
    // a resend.
    EXPECT_LE(socket.datagramsReceived() - before, 4u);
}

TEST(EnetTransport, ConnectingToNothingFailsInTime) {
    std::string address;
    {
        EnetServerHost gone;  // a free port, closed again before anyone connects
        ASSERT_TRUE(gone.open({}, nullptr));
        address = "127.0.0.1:" + std::to_string(gone.port());
    }
    auto t = std::make_unique<EnetTransport>();
    t->setConnectTimeout(0.5);
    RoomSession s(std::move(t));
    ASSERT_TRUE(s.connect(address));
    std::vector<SessionEvent> events;
    double end = seconds() + 5.0;
    while (seconds() < end && events.empty()) {
        s.service();
        s.poll(events);
    }
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(std::holds_alternative<ev::Disconnected>(events[0]));
    EXPECT_EQ(std::get<ev::Disconnected>(events[0]).cause, "connect failed");
    EXPECT_FALSE(s.connect("no-port-here"));
}

} // namespace
} // namespace kv::net
