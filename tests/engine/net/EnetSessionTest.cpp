// RoomSession over real UDP: an ENet server host with the server core in this process, on
// 127.0.0.1 and a free port, serviced in the same loop as the clients.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "engine/core/Log.h"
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
