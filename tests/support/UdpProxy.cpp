/*
 * Relays datagrams between clients and a loopback server while applying the faults asked for. One
 * thread polls the listening socket and each client's upstream socket, decides the fate of what
 * arrives, and queues the survivors by the time they are due. Each round ends by sending what has
 * come due, so delay and reordering both come from the queue. The random draws come from a seeded
 * generator, but the order in which datagrams arrive still depends on real timing.
 */
#include "tests/support/UdpProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <queue>
#include <random>
#include <vector>

namespace kv::test {

namespace {

// A steady clock, so a change of the system time neither releases datagrams early nor stretches
// the lifetime.
double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

constexpr std::size_t MaxClients = 64;
constexpr std::size_t MaxInFlight = 20000;

// Binding to port 0 lets the system pick a free port. The caller owns the descriptor; -1 means
// that no socket is left open.
int boundSocket() {
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = 0;
    inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

// The mutex guards only blackoutUntil, which the test's thread writes while the proxy runs. The
// rest is filled in before the thread starts, then used by run() alone until the destructor has
// joined it.
struct UdpProxy::State {
    struct Client {
        sockaddr_in address{};
        int upstream = -1;  // its own socket towards the server
    };
    struct Datagram {
        double due;
        std::uint64_t order;
        int fromFd;               // the socket it leaves by
        sockaddr_in to;
        std::vector<std::uint8_t> bytes;
        // Together with std::greater this puts the earliest due time on top of the queue; equal
        // times leave in order of arrival.
        bool operator>(const Datagram& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    int listen = -1;
    sockaddr_in server{};
    LinkFaults faults;
    double endAt = 0;
    std::mutex mutex;
    double blackoutUntil = 0;
    std::vector<Client> clients;
    std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>> inFlight;
    std::uint64_t order = 0;
    std::mt19937 rng;
};

UdpProxy::UdpProxy(std::uint16_t serverPort, LinkFaults faults, double lifetimeSeconds, unsigned seed)
    : s_(std::make_unique<State>()) {
    s_->faults = faults;
    s_->rng.seed(seed);
    s_->endAt = seconds() + lifetimeSeconds;
    s_->server.sin_family = AF_INET;
    s_->server.sin_port = htons(serverPort);
    inet_pton(AF_INET, "127.0.0.1", &s_->server.sin_addr);
    s_->listen = boundSocket();
    if (s_->listen < 0) return;
    sockaddr_in a{};
    socklen_t len = sizeof a;
    getsockname(s_->listen, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    // Started last, when the state and port_ are complete. If the socket failed, no thread exists
    // and port_ stays 0.
    thread_ = std::thread([this] { run(); });
}

UdpProxy::~UdpProxy() {
    stop_ = true;
    // Joined before the sockets close, since run() may still be polling or sending on them.
    if (thread_.joinable()) thread_.join();
    for (auto& c : s_->clients) ::close(c.upstream);
    if (s_->listen >= 0) ::close(s_->listen);
}

void UdpProxy::blackout(double forSeconds) {
    std::lock_guard<std::mutex> lock(s_->mutex);
    s_->blackoutUntil = seconds() + forSeconds;
}

void UdpProxy::run() {
    State& s = *s_;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::uint8_t> buf(65536);
    auto schedule = [&](int fromFd, const sockaddr_in& to, std::size_t n, double now) {
        bool dark;
        {
            std::lock_guard<std::mutex> lock(s.mutex);
            dark = now < s.blackoutUntil;
        }
        if (dark || unit(s.rng) < s.faults.loss || s.inFlight.size() >= MaxInFlight) {
            ++dropped_;
            return;
        }
        int copies = unit(s.rng) < s.faults.duplicate ? 2 : 1;
        for (int c = 0; c < copies; ++c) {
            // Drawn anew for each copy, so a duplicate can arrive well apart from its twin. With
            // delayMs 50 and jitterMs 20, a draw of 0.5 gives 60 ms.
            double delay = (s.faults.delayMs + unit(s.rng) * s.faults.jitterMs) / 1000.0;
            s.inFlight.push({now + delay, s.order++, fromFd, to, std::vector<std::uint8_t>(buf.begin(), buf.begin() + n)});
        }
    };
    while (!stop_ && seconds() < s.endAt) {
        std::vector<pollfd> fds{{s.listen, POLLIN, 0}};
        // The 1 ms timeout keeps the loop turning without traffic, so queued datagrams leave close
        // to their time and stop_ is noticed soon.
        for (auto& c : s.clients) fds.push_back({c.upstream, POLLIN, 0});
        ::poll(fds.data(), fds.size(), 1);
        double now = seconds();
        if (fds[0].revents & POLLIN) {
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n = ::recvfrom(s.listen, buf.data(), buf.size(), 0, reinterpret_cast<sockaddr*>(&from), &len);
            if (n > 0) {
                State::Client* client = nullptr;
                for (auto& c : s.clients)
                    if (c.address.sin_port == from.sin_port && c.address.sin_addr.s_addr == from.sin_addr.s_addr) client = &c;
                if (!client && s.clients.size() < MaxClients) {
                    int up = boundSocket();
                    if (up >= 0) {
                        s.clients.push_back({from, up});
                        // Taken after push_back, which may move the whole vector. The new upstream
                        // socket is not in this round's fds and is first polled in the next.
                        client = &s.clients.back();
                    }
                }
                if (client) schedule(client->upstream, s.server, static_cast<std::size_t>(n), now);
            }
        }
        // fds[0] is the listening socket, so fds[i] belongs to clients[i - 1]. The bound is
        // fds.size() because a client may just have been added.
        for (std::size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & POLLIN)) continue;
            ssize_t n = ::recv(fds[i].fd, buf.data(), buf.size(), 0);
            // Replies leave by the listening socket, so the client sees them come from the port it
            // wrote to.
            if (n > 0) schedule(s.listen, s.clients[i - 1].address, static_cast<std::size_t>(n), now);
        }
        while (!s.inFlight.empty() && s.inFlight.top().due <= now) {
            const State::Datagram& d = s.inFlight.top();
            ::sendto(d.fromFd, d.bytes.data(), d.bytes.size(), 0, reinterpret_cast<const sockaddr*>(&d.to), sizeof d.to);
            ++forwarded_;
            s.inFlight.pop();
        }
    }
}

} // namespace kv::test
