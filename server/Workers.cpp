#include "server/Workers.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/Log.h"
#include "server/LocalDirectory.h"
#include "server/ServerCore.h"

namespace kv::server {

using net::Channel;
using net::PeerId;

namespace {

double seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Budgets, replays and holds are looked at this often.
constexpr double TickSeconds = 0.02;
// How long a host remembers a closed connection, and a core a peer it handed over, for what
// was still on its way to them.
constexpr double ForgetSeconds = 30.0;
// What one connection may have waiting in its core's queue (minutes of a real player's
// traffic): a peer that floods past it while its core is busy is disconnected rather than
// held in memory without bound.
constexpr long long MaxWaitingBytes = 2 * 1024 * 1024;

// What the core serving a peer reads of its link on another worker's host.
struct Link {
    std::atomic<std::size_t> queued{0};   // in the host's ENet queues, as of its last tick
    std::atomic<long long> pending{0};    // sent by the core, not yet taken by the host
    std::atomic<long long> inbound{0};    // sent by the peer, not yet taken by its core
    std::string address;
};

// One entry of a worker's queue.
struct Item {
    enum class Kind : std::uint8_t {
        // host -> core: the peer's events, numbered per peer by its host
        Received, Disconnected,
        // core -> host
        Send, Close, Abort,
        Moved,   // the peer's core handed it over: route it to `to`
        Bounce,  // an event that reached the core after the handover: route it again
        // host -> core
        Adopt,
    } kind = Kind::Received;
    Kind event = Kind::Received;  // a Bounce's own kind
    PeerId peer = 0;
    std::uint32_t seq = 0;
    Channel channel = Channel::Reliable;
    bool linkLost = false;
    bool counted = false;  // its bytes are in the link's inbound count
    // A Received's packet: a player's usual ones fit in place, without an allocation.
    struct Bytes {
        static constexpr std::size_t InPlace = 96;
        std::array<std::uint8_t, InPlace> few{};
        std::size_t n = 0;
        std::vector<std::uint8_t> many;
        void assign(std::span<const std::uint8_t> b) {
            n = b.size();
            if (n <= InPlace) std::copy(b.begin(), b.end(), few.begin());
            else many.assign(b.begin(), b.end());
        }
        std::span<const std::uint8_t> view() const {
            return n <= InPlace ? std::span<const std::uint8_t>(few.data(), n) : std::span<const std::uint8_t>(many);
        }
        std::size_t size() const { return n; }
    } data;
    net::EnetServerHost::Prepared packet;  // Send: one packet for its peers
    // A Send's peers: a room's members on one host fit in place, without an allocation.
    struct Peers {
        static constexpr std::size_t InPlace = 15;
        std::array<PeerId, InPlace> few{};
        std::size_t n = 0;
        std::vector<PeerId> many;
        void assign(std::span<const PeerId> ids) {
            n = ids.size();
            if (n <= InPlace) std::copy(ids.begin(), ids.end(), few.begin());
            else many.assign(ids.begin(), ids.end());
        }
        std::span<const PeerId> view() const { return n <= InPlace ? std::span<const PeerId>(few.data(), n) : std::span<const PeerId>(many); }
    } peers;
    ServerCore::HandedPtr handed;
    int to = 0;
    std::shared_ptr<Link> link;
};

} // namespace

struct WorkerPool::Worker : net::PacketHandler, net::PacketSink, ServerCore::Siblings {
    WorkerPool& pool;
    int index = 0;
    net::EnetServerHost host;
    std::unique_ptr<ServerCore> core;
    std::unique_ptr<LocalDirectory> directory;
    int wakeFd = -1;
    double now = 0;
    double roundGap = 0;  // seconds between the starts of two rounds, at least

    // The queue other workers fill, and whether this one waits for it.
    std::mutex mutex;
    std::vector<Item> inbox;
    std::atomic<bool> sleeping{false};
    // What this worker's round made for the others, handed over at its end (in order).
    std::vector<std::vector<Item>> outbox;

    // Host side: the core of each connection of this host, and its event count.
    struct Route {
        int core = 0;
        std::uint32_t seq = 0;
        std::shared_ptr<Link> link;
        double goneAt = -1;  // >= 0: closed (kept a while for what is on its way)
    };
    std::unordered_map<PeerId, Route> routes;

    // Core side: the peers this core serves (on any host), each with its next event number and
    // the events that came ahead of it (one handed over meets the ones sent around it).
    struct Served {
        std::uint32_t expect = 0;
        std::map<std::uint32_t, Item> waiting;
        std::shared_ptr<Link> link;
    };
    std::unordered_map<PeerId, Served> served;
    std::unordered_map<PeerId, double> movedAway;  // handed to another core, by when
    std::uint32_t currentSeq = 0;
    std::vector<std::vector<PeerId>> byHost;  // send()'s scratch

    Worker(WorkerPool& p, int k) : pool(p), index(k) {}
    ~Worker() override {
        if (wakeFd >= 0) ::close(wakeFd);
    }

    int hostOf(PeerId id) const { return static_cast<int>(id % static_cast<PeerId>(count())); }
    Worker& other(int k) { return *pool.workers_[static_cast<std::size_t>(k)]; }

    // ---- ServerCore::Siblings ----
    int self() const override { return index; }
    std::atomic<int>& rooms() override { return pool.rooms_; }
    int count() const override { return static_cast<int>(pool.workers_.size()); }

    void handOver(PeerId peer, ServerCore::HandedPtr state, int worker) override {
        auto it = served.find(peer);
        if (it == served.end()) return;
        Served s = std::move(it->second);
        served.erase(it);
        movedAway[peer] = now;
        Item moved;
        moved.kind = Item::Kind::Moved;
        moved.peer = peer;
        moved.seq = currentSeq + 1;  // the new core's first event
        moved.handed = std::move(state);
        moved.to = worker;
        moved.link = s.link;
        toHost(std::move(moved));
        // What came ahead goes round again, behind the handover.
        for (auto& [seq, ahead] : s.waiting) {
            ahead.event = ahead.kind;
            ahead.kind = Item::Kind::Bounce;
            toHost(std::move(ahead));
        }
    }

    // An item for the host of its peer: handled now when that is this worker's.
    void toHost(Item item) {
        int h = hostOf(item.peer);
        if (h == index) return hostItem(std::move(item));
        outbox[static_cast<std::size_t>(h)].push_back(std::move(item));
    }
    void toCore(int k, Item item) {
        if (k == index) return coreItem(std::move(item));
        outbox[static_cast<std::size_t>(k)].push_back(std::move(item));
    }

    // ---- net::PacketHandler: this worker's host ----
    void peerConnected(PeerId peer, double t) override {
        now = t;
        Route& r = routes[peer];
        r = Route{};
        r.core = index;
        r.link = std::make_shared<Link>();
        r.link->address = host.addressOf(peer);
        Served& s = served[peer];
        s = Served{};
        s.expect = 1;
        s.link = r.link;
        movedAway.erase(peer);
        core->peerConnected(peer, t);
    }
    void receive(PeerId peer, std::span<const std::uint8_t> packet, Channel channel, double t) override {
        now = t;
        auto it = routes.find(peer);
        if (it == routes.end() || it->second.goneAt >= 0) return;
        Item e;
        e.kind = Item::Kind::Received;
        e.peer = peer;
        e.seq = ++it->second.seq;
        e.channel = channel;
        if (it->second.core == index) {
            // The common case: its core is this worker's; no copy.
            return coreEvent(e, packet);
        }
        Link& link = *it->second.link;
        if (link.inbound.load() > MaxWaitingBytes) {
            kv::Log::info("korvane-server: peer " + std::to_string(peer) + " sends faster than its worker takes it; disconnecting");
            host.abort(peer);
            return;
        }
        link.inbound += static_cast<long long>(packet.size());
        e.counted = true;
        e.data.assign(packet);
        outbox[static_cast<std::size_t>(it->second.core)].push_back(std::move(e));
    }
    void peerDisconnected(PeerId peer, double t, bool linkLost) override {
        now = t;
        auto it = routes.find(peer);
        if (it == routes.end() || it->second.goneAt >= 0) return;
        it->second.goneAt = t;
        Item e;
        e.kind = Item::Kind::Disconnected;
        e.peer = peer;
        e.seq = ++it->second.seq;
        e.linkLost = linkLost;
        toCore(it->second.core, std::move(e));
    }
    void tick(double) override {}

    // ---- net::PacketSink: this worker's core ----
    void send(std::span<const PeerId> peers, std::span<const std::uint8_t> packet, Channel channel) override {
        std::vector<PeerId>& mine = byHost[static_cast<std::size_t>(index)];
        for (PeerId id : peers) byHost[static_cast<std::size_t>(hostOf(id))].push_back(id);
        if (!mine.empty()) host.send(mine, packet, channel);
        mine.clear();
        for (int h = 0; h < count(); ++h) {
            std::vector<PeerId>& theirs = byHost[static_cast<std::size_t>(h)];
            if (theirs.empty()) continue;
            for (PeerId id : theirs)
                if (auto s = served.find(id); s != served.end())
                    s->second.link->pending += static_cast<long long>(packet.size());
            Item e;
            e.kind = Item::Kind::Send;
            e.channel = channel;
            e.packet = net::EnetServerHost::Prepared(packet, channel);
            e.peers.assign(theirs);
            theirs.clear();
            outbox[static_cast<std::size_t>(h)].push_back(std::move(e));
        }
    }
    void close(PeerId peer) override { closeOrAbort(peer, Item::Kind::Close); }
    void abort(PeerId peer) override { closeOrAbort(peer, Item::Kind::Abort); }
    void closeOrAbort(PeerId peer, Item::Kind kind) {
        if (hostOf(peer) == index) return kind == Item::Kind::Close ? host.close(peer) : host.abort(peer);
        Item e;
        e.kind = kind;
        e.peer = peer;
        outbox[static_cast<std::size_t>(hostOf(peer))].push_back(std::move(e));
    }
    std::size_t queuedBytes(PeerId peer) const override {
        if (hostOf(peer) == index) return host.queuedBytes(peer);
        auto s = served.find(peer);
        if (s == served.end()) return 0;
        return s->second.link->queued.load() + static_cast<std::size_t>(std::max(0LL, s->second.link->pending.load()));
    }
    std::string addressOf(PeerId peer) const override {
        auto s = served.find(peer);
        return s == served.end() ? host.addressOf(peer) : s->second.link->address;
    }

    // ---- the core side of events ----
    // In each peer's order: one that comes early waits for the ones before it.
    void coreEvent(const Item& e, std::span<const std::uint8_t> data) {
        auto it = served.find(e.peer);
        if (it == served.end()) {
            // Handed over meanwhile: its host routes it to the peer's new core.
            if (movedAway.count(e.peer)) {
                Item again;
                again.kind = Item::Kind::Bounce;
                again.event = e.kind;
                again.peer = e.peer;
                again.seq = e.seq;
                again.channel = e.channel;
                again.linkLost = e.linkLost;
                again.counted = e.counted;
                again.data.assign(data);
                toHost(std::move(again));
            }
            return;
        }
        Served& s = it->second;
        if (e.seq < s.expect) return;
        if (e.seq > s.expect) {
            Item later;
            later.kind = e.kind;
            later.peer = e.peer;
            later.seq = e.seq;
            later.channel = e.channel;
            later.linkLost = e.linkLost;
            later.counted = e.counted;
            later.data.assign(data);
            s.waiting.emplace(e.seq, std::move(later));
            return;
        }
        runEvent(e, data);
        // Then what waited behind it, while the peer stays on this core.
        for (;;) {
            auto again = served.find(e.peer);
            if (again == served.end() || again->second.waiting.empty()) return;
            auto next = again->second.waiting.begin();
            if (next->first != again->second.expect) return;
            Item ready = std::move(next->second);
            again->second.waiting.erase(next);
            runEvent(ready, ready.data.view());
        }
    }
    void runEvent(const Item& e, std::span<const std::uint8_t> data) {
        Served& s = served[e.peer];
        s.expect = e.seq + 1;
        currentSeq = e.seq;
        if (e.counted && s.link) s.link->inbound -= static_cast<long long>(data.size());
        if (e.kind == Item::Kind::Received) {
            core->receive(e.peer, data, e.channel, now);
        } else {
            served.erase(e.peer);
            core->peerDisconnected(e.peer, now, e.linkLost);
        }
    }

    // An item from another worker (or this one) for this worker's core or host.
    void coreItem(Item item) {
        switch (item.kind) {
        case Item::Kind::Received:
        case Item::Kind::Disconnected: coreEvent(item, item.data.view()); break;
        case Item::Kind::Adopt: {
            Served& s = served[item.peer];
            s = Served{};
            s.expect = item.seq;
            s.link = item.link;
            movedAway.erase(item.peer);
            currentSeq = item.seq - 1;  // the request it brings stands for the event before
            core->adopt(std::move(item.handed), now);
            break;
        }
        default: hostItem(std::move(item)); break;
        }
    }
    void hostItem(Item item) {
        switch (item.kind) {
        case Item::Kind::Send: {
            const auto bytes = static_cast<long long>(item.packet.size());
            host.send(item.peers.view(), item.packet);
            for (PeerId id : item.peers.view())
                if (auto r = routes.find(id); r != routes.end()) r->second.link->pending -= bytes;
            break;
        }
        case Item::Kind::Close: host.close(item.peer); break;
        case Item::Kind::Abort: host.abort(item.peer); break;
        case Item::Kind::Moved: {
            auto r = routes.find(item.peer);
            if (r == routes.end()) break;  // long gone
            r->second.core = item.to;
            Item adopt;
            adopt.kind = Item::Kind::Adopt;
            adopt.peer = item.peer;
            adopt.seq = item.seq;
            adopt.handed = std::move(item.handed);
            adopt.link = r->second.link;
            toCore(item.to, std::move(adopt));
            break;
        }
        case Item::Kind::Bounce: {
            auto r = routes.find(item.peer);
            if (r == routes.end()) break;
            item.kind = item.event;
            toCore(r->second.core, std::move(item));
            break;
        }
        default: coreItem(std::move(item)); break;
        }
    }

    // ---- the loop ----
    // Runs what the others sent; false when there was nothing.
    std::vector<Item> taken;  // drainInbox()'s, kept for its capacity
    bool drainInbox() {
        {
            std::lock_guard lock(mutex);
            taken.swap(inbox);
        }
        const bool any = !taken.empty();
        for (Item& item : taken) coreItem(std::move(item));
        taken.clear();
        return any;
    }
    // Hands what this round made for the others to them, waking those that wait.
    void pushOutboxes() {
        for (int k = 0; k < count(); ++k) {
            std::vector<Item>& out = outbox[static_cast<std::size_t>(k)];
            if (out.empty()) continue;
            Worker& w = other(k);
            {
                std::lock_guard lock(w.mutex);
                if (w.inbox.empty()) {
                    w.inbox.swap(out);
                } else {
                    for (Item& item : out) w.inbox.push_back(std::move(item));
                }
            }
            out.clear();
            if (w.sleeping.exchange(false)) {
                std::uint64_t one = 1;
                [[maybe_unused]] ssize_t n = ::write(w.wakeFd, &one, sizeof one);
            }
        }
    }
    bool inboxEmpty() {
        std::lock_guard lock(mutex);
        return inbox.empty();
    }
    void onTick() {
        // The cores serving this host's peers elsewhere read how much waits for each.
        for (auto it = routes.begin(); it != routes.end();) {
            Route& r = it->second;
            if (r.goneAt >= 0 && now - r.goneAt > ForgetSeconds) {
                it = routes.erase(it);
                continue;
            }
            if (r.core != index && r.goneAt < 0) r.link->queued = host.queuedBytes(it->first);
            ++it;
        }
        std::erase_if(movedAway, [&](const auto& e) { return now - e.second > ForgetSeconds; });
        core->tick(now);
    }
    // One wait and what came; true when the others' items were run (the host then has
    // packets to send: service() sent what its own events made).
    bool round(int waitMs) {
        if (wakeFd < 0) {  // alone: nothing else fills the queue
            now = seconds();
            host.service(waitMs, now);
            now = seconds();
            return false;
        }
        sleeping = true;
        if (!inboxEmpty()) waitMs = 0;
        now = seconds();
        host.service(waitMs, now);
        sleeping = false;
        std::uint64_t wakes = 0;
        [[maybe_unused]] ssize_t n = ::read(wakeFd, &wakes, sizeof wakes);
        now = seconds();
        return drainInbox();
    }
    void serve(const volatile std::sig_atomic_t& stop) {
        double lastTick = 0, nextRound = 0;
        while (!stop) {
            // A busy worker starts its rounds at most every roundGap: what comes meanwhile waits
            // in the socket and the queue, and the others need not wake it for each item (on a
            // loaded server, the wakes and waits cost more than the work). Its sends are held
            // for longer than that anyway.
            if (roundGap > 0) {
                const double t0 = seconds();
                if (t0 < nextRound) std::this_thread::sleep_for(std::chrono::duration<double>(nextRound - t0));
                nextRound = seconds() + roundGap;
            }
            // Waits for traffic, for the others' items or for the next tick: an idle server sleeps.
            double t = seconds();
            double until = std::min(lastTick + TickSeconds, host.sendDue());
            int waitMs = static_cast<int>(std::ceil(std::max(0.0, (until - t) * 1000.0)));
            if (until == lastTick + TickSeconds) ++waitMs;
            bool sends = round(waitMs);
            if (now - lastTick >= TickSeconds) {
                onTick();
                lastTick = now;
                sends = true;
            }
            core->pollDirectory(now);
            pushOutboxes();
            // Each flush looks at every peer of the host: only when something waits to go.
            if (sends || host.sendDue() <= now) host.flush();
        }
        core->shutdown();
        pushOutboxes();
        host.flush();
    }
    // After every core has said goodbye: the hosts send the goodbyes out.
    void finish(double until) {
        while (seconds() < until) {
            round(10);
            pushOutboxes();
            host.flush();
            if (host.peerCount() == 0 && inboxEmpty()) break;
        }
    }
};

WorkerPool::WorkerPool() = default;
WorkerPool::~WorkerPool() {
    // Cores before the directory they write to, workers before the hub and the counts.
    for (auto& w : workers_) w->core.reset();
    workers_.clear();
}

bool WorkerPool::open(WorkerSetup setup, std::string* error) {
    const int n = std::max(1, setup.workers);
    net::EnetServerHost::Options host = setup.host;
    if (n > 1) {
        connections_ = std::make_unique<net::ConnectionCount>(host.maxPeers, host.maxPeersPerAddress);
        host.connections = connections_.get();
        host.sharePort = true;
        host.idStride = static_cast<PeerId>(n);
        hub_ = std::make_unique<LocalDirectoryHub>(n, std::move(setup.fleet));
    } else {
        single_ = std::move(setup.fleet);
    }
    auto book = std::make_shared<AddressBook>(setup.core);
    const double start = seconds();
    for (int k = 0; k < n; ++k) {
        auto w = std::make_unique<Worker>(*this, k);
        host.idOffset = static_cast<PeerId>(k);
        if (!w->host.open(host, error)) return false;
        if (k == 0) host.port = w->host.port();  // the others bind the port the first got
        w->core = std::make_unique<ServerCore>(*w, setup.core);
        w->core->setAddressBook(book);
        w->core->setClockStart(start);
        w->host.setHandler(w.get());
        // An eighth of the send hold: measured on 8 workers at 2,400 clients, a third less
        // processor time for the same p99.
        w->roundGap = host.sendIntervalSeconds / 8;
        w->outbox.resize(static_cast<std::size_t>(n));
        w->byHost.resize(static_cast<std::size_t>(n));
        if (n > 1) {
            w->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
            if (w->wakeFd < 0) {
                if (error) *error = "could not make a wake handle for the workers";
                return false;
            }
            w->host.setWakeHandle(w->wakeFd);
            w->directory = std::make_unique<LocalDirectory>(*hub_, k);
            w->core->setDirectory(w->directory.get());
            w->core->setSiblings(w.get());
        } else if (single_) {
            w->core->setDirectory(single_.get());
        }
        workers_.push_back(std::move(w));
    }
    return true;
}

std::uint16_t WorkerPool::port() const { return workers_.empty() ? 0 : workers_[0]->host.port(); }
int WorkerPool::workers() const { return static_cast<int>(workers_.size()); }

void WorkerPool::run(const volatile std::sig_atomic_t& stop) {
    std::vector<std::thread> threads;
    for (std::size_t k = 1; k < workers_.size(); ++k) threads.emplace_back([this, k, &stop] { workers_[k]->serve(stop); });
    workers_[0]->serve(stop);
    for (std::thread& t : threads) t.join();
    // Give the goodbyes up to a second to be acknowledged before the sockets close.
    const double until = seconds() + 1.0;
    threads.clear();
    for (std::size_t k = 1; k < workers_.size(); ++k) threads.emplace_back([this, k, until] { workers_[k]->finish(until); });
    workers_[0]->finish(until);
    for (std::thread& t : threads) t.join();
}

} // namespace kv::server
