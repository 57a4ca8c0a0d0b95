// The real korvane-server, started on 127.0.0.1 with a free port: bad packets from some
// peers must not stop it nor disturb the clients of other rooms, and it stops cleanly on
// SIGTERM. Every loop here is bounded in time; the child is ended by its own pid.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <random>

#include "engine/net/protocol/Codec.h"
#include "tests/server/RealServer.h"

namespace kv::net {
namespace {

using test::NetClient;
using test::RawPeer;

class ServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(enet_initialize(), 0);
        std::string err;
        ASSERT_TRUE(server.start({"--session-timeout", "5", "--reconnect-grace", "2"}, &err)) << err;
        address = server.address();
    }
    void TearDown() override { enet_deinitialize(); }

    bool until(const std::function<bool()>& done, double limit = 5.0) {
        return test::until([&] {
            for (NetClient* c : clients) c->service();
            for (RawPeer* r : raws) r->service();
        }, done, limit);
    }

    test::RealServer server;
    std::string address;
    std::vector<NetClient*> clients;
    std::vector<RawPeer*> raws;
};

TEST_F(ServerProcessTest, BadPacketsLeaveTheServerAndOtherRoomsUnharmed) {
    NetClient host, guest;
    clients = {&host, &guest};
    host.session.setNickname("host");
    guest.session.setNickname("guest");
    ASSERT_TRUE(host.session.connect(address));
    ASSERT_TRUE(guest.session.connect(address));
    ASSERT_TRUE(until([&] { return host.session.connected() && guest.session.connected(); }));
    RoomOptions calm;
    calm.password = "hunter2-secret";
    host.session.createRoom("Calm", calm);
    ASSERT_TRUE(until([&] { return host.session.inRoom(); }));
    guest.session.joinRoom("Calm", "hunter2-secret");
    ASSERT_TRUE(until([&] { return guest.session.inRoom(); }));

    // Attackers: one peer per kind of bad packet, each after a proper hello.
    std::vector<std::uint8_t> hello, valid;
    ASSERT_TRUE(encode(ClientMessage(c2s::Hello{"attacker", "", "", 0}), hello));
    ASSERT_TRUE(encode(ClientMessage(c2s::CreateRoom{"Loud", RoomOptions{}, std::nullopt}), valid));
    std::mt19937 rng(7);
    std::vector<std::uint8_t> garbage(200);
    for (auto& b : garbage) b = static_cast<std::uint8_t>(rng());
    std::vector<std::uint8_t> truncated(valid.begin(), valid.begin() + 5);
    // Within what ENet lets a peer send, far over what the decoder takes for a nickname.
    std::vector<std::uint8_t> oversized(60 * 1024, 0);
    oversized[0] = limits::ProtocolVersion;
    oversized[1] = messageType<c2s::SetNickname>();
    std::vector<std::uint8_t> versionless = valid;
    versionless[0] = 99;
    const std::vector<std::vector<std::uint8_t>> bad = {garbage, truncated, oversized, versionless, {}};

    std::vector<std::unique_ptr<RawPeer>> attackers;
    for (std::size_t i = 0; i < bad.size(); ++i) attackers.push_back(std::make_unique<RawPeer>(server.port()));
    RawPeer huge(server.port());  // over ENet's own limit: refused before it is even assembled
    for (auto& a : attackers) raws.push_back(a.get());
    raws.push_back(&huge);
    ASSERT_TRUE(until([&] {
        for (RawPeer* r : raws)
            if (!r->up) return false;
        return true;
    }));
    for (std::size_t i = 0; i < bad.size(); ++i) {
        attackers[i]->send(hello);
        attackers[i]->send(bad[i]);
    }
    huge.send(std::vector<std::uint8_t>(2 * 1024 * 1024, 0xAB));

    // Plain UDP noise at the port, not even ENet.
    int udp = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(udp, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(server.port()));
    inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    for (int i = 0; i < 200; ++i) {
        std::vector<std::uint8_t> d(1 + rng() % 1400);
        for (auto& b : d) b = static_cast<std::uint8_t>(rng());
        sendto(udp, d.data(), d.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to);
    }
    close(udp);

    // Every malformed sender is closed.
    EXPECT_TRUE(until([&] {
        for (auto& a : attackers)
            if (!a->down) return false;
        return true;
    }));
    ASSERT_TRUE(server.running());

    // The calm room carries on, and the server still takes newcomers.
    host.session.sendMessage(1, "sendMessage", Target::Others, {Arg("still here")});
    ASSERT_TRUE(until([&] { return guest.last<ev::MessageReceived>() != nullptr; }));
    EXPECT_EQ(guest.last<ev::MessageReceived>()->args[0], Arg("still here"));
    EXPECT_EQ(guest.count<ev::PlayerLeft>(), 0);
    EXPECT_EQ(host.count<ev::Disconnected>(), 0);
    NetClient late;
    clients.push_back(&late);
    ASSERT_TRUE(late.session.connect(address));
    ASSERT_TRUE(until([&] { return late.session.connected(); }));
    late.session.createRoom("Fresh", {});
    ASSERT_TRUE(until([&] { return late.session.inRoom(); }));

    // SIGTERM: the clients keep servicing, so they hear why before the socket closes.
    server.terminate();
    ASSERT_TRUE(until([&] { return !server.running() && host.last<ev::Disconnected>() != nullptr; }));
    EXPECT_EQ(server.exitCode(), 0);
    EXPECT_EQ(host.last<ev::Disconnected>()->cause, "server shutdown");

    std::string log = server.log();
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << "the log shows a password";
    EXPECT_NE(log.find("malformed packet"), std::string::npos);
    EXPECT_NE(log.find("joined room 'Calm'"), std::string::npos);
    EXPECT_NE(log.find("connected"), std::string::npos);
}

TEST_F(ServerProcessTest, AKilledClientLeavesItsRoomOnceItsPlaceIsNoLongerKept) {
    // A client that vanishes without a goodbye (its host simply stops answering).
    NetClient stays;
    clients = {&stays};
    ASSERT_TRUE(stays.session.connect(address));
    ASSERT_TRUE(until([&] { return stays.session.connected(); }));
    stays.session.createRoom("Wait", {});
    ASSERT_TRUE(until([&] { return stays.session.inRoom(); }));

    auto vanishing = std::make_unique<NetClient>();
    clients.push_back(vanishing.get());
    ASSERT_TRUE(vanishing->session.connect(address));
    ASSERT_TRUE(until([&] { return vanishing->session.connected(); }));
    vanishing->session.joinRoom("Wait");
    ASSERT_TRUE(until([&] { return vanishing->session.inRoom() && stays.count<ev::PlayerEntered>() == 1; }));
    clients.pop_back();  // never serviced again: no packets, no acks

    // The 3 s link timeout and --reconnect-grace 2: gone well before the default grace of 20 s
    // would let it go.
    ASSERT_TRUE(until([&] { return stays.count<ev::PlayerLeft>() == 1; }, 12.0));
    EXPECT_TRUE(stays.session.isMaster());
    // The vanished session would still say goodbye when destroyed; that is fine now.
}

} // namespace
} // namespace kv::net
