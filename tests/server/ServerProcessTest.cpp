// The real korvane-server, started on 127.0.0.1 with a free port: bad packets from some
// peers must not stop it nor disturb the clients of other rooms, and it stops cleanly on
// SIGTERM. Every loop here is bounded in time; the child is ended by its own pid.

#include <enet/enet.h>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "engine/net/EnetTransport.h"
#include "engine/net/RoomSession.h"
#include "engine/net/protocol/Codec.h"

namespace kv::net {
namespace {

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

class ServerProcess {
public:
    bool start(std::string* error) {
        char tmpl[] = "/tmp/korvane-server-test-XXXXXX";
        int logFd = mkstemp(tmpl);
        if (logFd < 0) return fail(error, "no temp file");
        logPath_ = tmpl;
        int out[2];
        if (pipe(out) != 0) return fail(error, "no pipe");
        pid_ = fork();
        if (pid_ < 0) return fail(error, "fork failed");
        if (pid_ == 0) {
            dup2(out[1], STDOUT_FILENO);
            dup2(logFd, STDERR_FILENO);
            close(out[0]);
            execl(KORVANE_SERVER_PATH, KORVANE_SERVER_PATH, "--port", "0", "--bind", "127.0.0.1", "--session-timeout",
                  "5", "--reconnect-grace", "2", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        close(logFd);
        // The first stdout line names the port.
        std::string line;
        double end = seconds() + 10.0;
        while (line.find('\n') == std::string::npos && seconds() < end) {
            pollfd p{out[0], POLLIN, 0};
            if (::poll(&p, 1, 100) <= 0) continue;
            char buf[256];
            ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            line.append(buf, static_cast<std::size_t>(n));
        }
        close(out[0]);
        firstLine_ = line.substr(0, line.find('\n'));
        auto colon = firstLine_.rfind(':');
        if (firstLine_.rfind("listening on 127.0.0.1:", 0) != 0 || colon == std::string::npos)
            return fail(error, "unexpected first line: " + firstLine_);
        port_ = std::atoi(firstLine_.c_str() + colon + 1);
        return port_ > 0 || fail(error, "no port in: " + firstLine_);
    }

    bool running() {
        if (pid_ <= 0) return false;
        int status = 0;
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            exitStatus_ = status;
            return false;
        }
        return true;
    }

    void terminate() {
        if (pid_ > 0) kill(pid_, SIGTERM);
    }
    // The exit code once it has ended (-1 while running or after a signal).
    int exitCode() { return running() || !WIFEXITED(exitStatus_) ? -1 : WEXITSTATUS(exitStatus_); }

    std::string log() const {
        std::ifstream f(logPath_);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

    ~ServerProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (!logPath_.empty()) unlink(logPath_.c_str());
    }

    int port() const { return port_; }

private:
    static bool fail(std::string* error, const std::string& why) {
        if (error) *error = why;
        return false;
    }
    pid_t pid_ = -1;
    int exitStatus_ = 0;
    int port_ = 0;
    std::string logPath_, firstLine_;
};

struct Client {
    RoomSession session{std::make_unique<EnetTransport>()};
    std::vector<SessionEvent> events;
    template <class E>
    int count() const {
        int n = 0;
        for (const auto& e : events) n += std::holds_alternative<E>(e) ? 1 : 0;
        return n;
    }
    template <class E>
    const E* last() const {
        for (auto it = events.rbegin(); it != events.rend(); ++it)
            if (auto* x = std::get_if<E>(&*it)) return x;
        return nullptr;
    }
};

// A bare ENet peer that says whatever it is told to.
struct RawPeer {
    ENetHost* host = nullptr;
    ENetPeer* peer = nullptr;
    bool up = false, down = false;

    explicit RawPeer(int port) {
        host = enet_host_create(nullptr, 1, 2, 0, 0);
        ENetAddress a{};
        enet_address_set_host_ip(&a, "127.0.0.1");
        a.port = static_cast<enet_uint16>(port);
        peer = enet_host_connect(host, &a, 2, 0);
    }
    ~RawPeer() {
        if (peer && up && !down) enet_peer_reset(peer);
        enet_host_destroy(host);
    }
    void service() {
        ENetEvent ev;
        while (!down && enet_host_service(host, &ev, 0) > 0) {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) up = true;
            if (ev.type == ENET_EVENT_TYPE_DISCONNECT) down = true;
            if (ev.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(ev.packet);
        }
    }
    void send(const std::vector<std::uint8_t>& bytes) {
        ENetPacket* p = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        enet_peer_send(peer, 0, p);
        enet_host_flush(host);
    }
};

class ServerProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(enet_initialize(), 0);
        std::string err;
        ASSERT_TRUE(server.start(&err)) << err;
        address = "127.0.0.1:" + std::to_string(server.port());
    }
    void TearDown() override { enet_deinitialize(); }

    bool until(const std::function<bool()>& done, double limit = 5.0) {
        double end = seconds() + limit;
        while (seconds() < end) {
            for (Client* c : clients) {
                c->session.service();
                c->session.poll(c->events);
            }
            for (RawPeer* r : raws) r->service();
            if (done()) return true;
            usleep(1000);
        }
        return false;
    }

    ServerProcess server;
    std::string address;
    std::vector<Client*> clients;
    std::vector<RawPeer*> raws;
};

TEST_F(ServerProcessTest, BadPacketsLeaveTheServerAndOtherRoomsUnharmed) {
    Client host, guest;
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
    Client late;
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
    Client stays;
    clients = {&stays};
    ASSERT_TRUE(stays.session.connect(address));
    ASSERT_TRUE(until([&] { return stays.session.connected(); }));
    stays.session.createRoom("Wait", {});
    ASSERT_TRUE(until([&] { return stays.session.inRoom(); }));

    auto vanishing = std::make_unique<Client>();
    clients.push_back(vanishing.get());
    ASSERT_TRUE(vanishing->session.connect(address));
    ASSERT_TRUE(until([&] { return vanishing->session.connected(); }));
    vanishing->session.joinRoom("Wait");
    ASSERT_TRUE(until([&] { return vanishing->session.inRoom() && stays.count<ev::PlayerEntered>() == 1; }));
    clients.pop_back();  // never serviced again: no packets, no acks

    double t0 = seconds();
    ASSERT_TRUE(until([&] { return stays.count<ev::PlayerLeft>() == 1; }, 12.0));
    EXPECT_LT(seconds() - t0, 8.0);  // the 3 s link timeout and --reconnect-grace 2, plus slack
    EXPECT_TRUE(stays.session.isMaster());
    // The vanished session would still say goodbye when destroyed; that is fine now.
}

} // namespace
} // namespace kv::net
