/*
 * Joins clients and a server in one process without sockets. What clients do is put as items in
 * one shared queue, and pump() takes them in order and calls the server's handler; what the server
 * sends goes straight into the client's inbox, which its poll() empties. The hub and its
 * transports share this state by shared_ptr, so a transport may outlive the hub. Nothing is
 * locked: all of it has to be used from one thread at a time.
 */
#include "engine/net/LoopbackHub.h"

#include <deque>
#include <unordered_map>

namespace kv::net {

// Held by both the hub's map and the client's transport. The map lets go when pump() handles the
// end, while the client can still poll its last events. `closed` changes at once, `up` only in
// pump(), so in between the server has yet to hear of the end.
struct Link {
    PeerId peer = 0;
    bool up = false;      // the server has seen the connect
    bool closed = false;  // either side closed it
    std::vector<TransportEvent> inbox;
};

struct LoopbackHub::Shared {
    struct Item {
        // The last three all end a link; they differ in who ended it, and only LinkLost is
        // reported to the server as a loss.
        enum class Kind : std::uint8_t { Connect, Packet, Disconnect, ServerClosed, LinkLost } kind;
        PeerId peer;
        std::vector<std::uint8_t> data;
        Channel channel;
    };
    PacketHandler* server = nullptr;
    std::deque<Item> queue;
    std::unordered_map<PeerId, std::shared_ptr<Link>> links;
    // Starts at 1 because peer() and peerOf() return 0 for no peer. A reconnect takes a new id.
    PeerId nextPeer = 1;
};

namespace {

class LoopbackTransport : public Transport {
public:
    explicit LoopbackTransport(std::shared_ptr<LoopbackHub::Shared> s) : s_(std::move(s)) {}
    ~LoopbackTransport() override {
        if (link_ && !link_->closed) disconnect();
    }

    // The address is ignored. Success means only that the connect is queued: Connected arrives
    // after a pump(). A reconnect replaces the link, so unread events of the old one must be
    // polled before.
    bool connect(const std::string&) override {
        if (link_ && !link_->closed) return false;
        link_ = std::make_shared<Link>();
        link_->peer = s_->nextPeer++;
        s_->links[link_->peer] = link_;
        s_->queue.push_back({LoopbackHub::Shared::Item::Kind::Connect, link_->peer, {}, Channel::Reliable});
        return true;
    }
    // May be called before the server has seen the connect, as the packet queues behind it.
    void send(std::span<const std::uint8_t> packet, Channel channel) override {
        if (!link_ || link_->closed) return;
        s_->queue.push_back({LoopbackHub::Shared::Item::Kind::Packet, link_->peer, {packet.begin(), packet.end()}, channel});
    }
    void disconnect() override {
        if (!link_ || link_->closed) return;
        // Set at once, so pump() skips this client's packets that are still queued. If the connect
        // is still queued too, the server never hears of this peer.
        link_->closed = true;
        s_->queue.push_back({LoopbackHub::Shared::Item::Kind::Disconnect, link_->peer, {}, Channel::Reliable});
        link_->inbox.push_back({TransportEvent::Kind::Disconnected, {}, Channel::Reliable, "client disconnect"});
    }
    void poll(std::vector<TransportEvent>& out) override {
        if (!link_) return;
        for (TransportEvent& e : link_->inbox) out.push_back(std::move(e));
        link_->inbox.clear();
    }
    PeerId peer() const { return link_ ? link_->peer : 0; }

private:
    std::shared_ptr<LoopbackHub::Shared> s_;
    std::shared_ptr<Link> link_;
};

} // namespace

LoopbackHub::LoopbackHub() : s_(std::make_shared<Shared>()) {}
LoopbackHub::~LoopbackHub() { s_->server = nullptr; }

void LoopbackHub::attach(PacketHandler* server) { s_->server = server; }

std::unique_ptr<Transport> LoopbackHub::makeTransport() { return std::make_unique<LoopbackTransport>(s_); }

PeerId LoopbackHub::peerOf(const Transport& t) {
    auto* lt = dynamic_cast<const LoopbackTransport*>(&t);
    return lt ? lt->peer() : 0;
}

// The client finds the loss at its next poll(), the server at the next pump(). With inFlightLost,
// undelivered packets vanish in both directions; without it, the client still reads those in its
// inbox before the loss.
void LoopbackHub::loseLink(PeerId peer, bool inFlightLost) {
    auto it = s_->links.find(peer);
    if (it == s_->links.end() || it->second->closed) return;
    if (inFlightLost) {
        std::erase_if(it->second->inbox, [](const TransportEvent& e) { return e.kind == TransportEvent::Kind::Received; });
        std::erase_if(s_->queue, [&](const Shared::Item& i) { return i.peer == peer && i.kind == Shared::Item::Kind::Packet; });
    }
    it->second->closed = true;
    it->second->inbox.push_back({TransportEvent::Kind::Disconnected, {}, Channel::Reliable, "connection lost"});
    s_->queue.push_back({Shared::Item::Kind::LinkLost, peer, {}, Channel::Reliable});
}

// Loses what the client sent and pump() has not taken, but leaves the link open. Returns how many
// packets went.
std::size_t LoopbackHub::dropSent(PeerId peer) {
    return std::erase_if(s_->queue, [&](const Shared::Item& i) { return i.peer == peer && i.kind == Shared::Item::Kind::Packet; });
}

// Looks only at the way to the server: client inboxes may still hold unread events.
bool LoopbackHub::idle() const { return s_->queue.empty(); }

// Skips the link checks of a client's send(), but pump() still delivers only to a link that is up
// and open.
void LoopbackHub::inject(PeerId peer, std::vector<std::uint8_t> packet, Channel channel) {
    s_->queue.push_back({Shared::Item::Kind::Packet, peer, std::move(packet), channel});
}

// Counts items taken while a server is attached, even those that reach no handler. With three
// packets queued and a handler that closes the peer on the first, receive() runs once, the other
// two are skipped, the close item follows, and the result is 4.
std::size_t LoopbackHub::pump(double now) {
    std::size_t delivered = 0;
    // Bounded: a server that answered every packet with a close could not loop forever.
    for (std::size_t guard = 0; guard < 1'000'000 && !s_->queue.empty(); ++guard) {
        // Taken off the queue before the handler runs, since the handler may call close() and
        // append to it.
        Shared::Item item = std::move(s_->queue.front());
        s_->queue.pop_front();
        if (!s_->server) continue;
        auto it = s_->links.find(item.peer);
        Link* link = it == s_->links.end() ? nullptr : it->second.get();
        ++delivered;
        switch (item.kind) {
        case Shared::Item::Kind::Connect:
            if (!link || link->closed) break;
            link->up = true;
            s_->server->peerConnected(item.peer, now);
            link->inbox.push_back({TransportEvent::Kind::Connected, {}, Channel::Reliable, {}});
            break;
        case Shared::Item::Kind::Packet:
            if (link && link->up && !link->closed) s_->server->receive(item.peer, item.data, item.channel, now);
            break;
        case Shared::Item::Kind::Disconnect:
        case Shared::Item::Kind::ServerClosed:
        case Shared::Item::Kind::LinkLost:
            // Only a peer the server saw connect gets a disconnect, so the two calls stay paired.
            if (link && link->up) {
                link->up = false;
                s_->server->peerDisconnected(item.peer, now, item.kind == Shared::Item::Kind::LinkLost);
            }
            s_->links.erase(item.peer);
            break;
        }
    }
    return delivered;
}

// Needs no pump(): each client gets its own copy at its next poll(). Unknown and closed peers are
// passed over.
void LoopbackHub::send(std::span<const PeerId> peers, std::span<const std::uint8_t> packet, Channel channel) {
    for (PeerId p : peers) {
        auto it = s_->links.find(p);
        if (it == s_->links.end() || it->second->closed) continue;
        it->second->inbox.push_back({TransportEvent::Kind::Received, {packet.begin(), packet.end()}, channel, {}});
    }
}

// The client reads what was sent before, then the close. The server's peerDisconnected comes later
// from pump(), not inside this call, so a handler may close a peer while handling its packet.
void LoopbackHub::close(PeerId peer) {
    auto it = s_->links.find(peer);
    if (it == s_->links.end() || it->second->closed) return;
    it->second->closed = true;
    it->second->inbox.push_back({TransportEvent::Kind::Disconnected, {}, Channel::Reliable, "closed by the server"});
    s_->queue.push_back({Shared::Item::Kind::ServerClosed, peer, {}, Channel::Reliable});
}

} // namespace kv::net
