#pragma once
// The room server without its transport: fed with what peers send, it answers through a
// PacketSink. It keeps sessions (with timeouts), lobbies, rooms, players, properties,
// cached creations and buffered messages, scenes and friends lookups, and checks every
// request's sender and bounds. A malformed packet closes that peer only.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/net/protocol/Codec.h"
#include "engine/net/protocol/PacketHost.h"
#include "server/AddressBook.h"
#include "server/Directory.h"
#include "server/Room.h"
#include "server/ServerConfig.h"
#include "server/TokenBucket.h"

namespace kv::server {

struct ServerStats {
    int peersOnline = 0;   // connections that have said hello
    int rooms = 0;
    int playersInRooms = 0;
    int playersAway = 0;   // places kept for players whose link dropped
};

class ServerCore : public net::PacketHandler {
public:
    ServerCore(net::PacketSink& sink, ServerConfig config = {});
    ~ServerCore() override;

    void peerConnected(net::PeerId peer, double now) override;
    void peerDisconnected(net::PeerId peer, double now, bool linkLost) override;
    void receive(net::PeerId peer, std::span<const std::uint8_t> packet, net::Channel channel, double now) override;
    void tick(double now) override;

    // Tells every peer "server shutdown" and closes it.
    void shutdown();

    ServerStats stats() const;
    // This server's counts plus the other servers' of the directory.
    ServerStats fleetStats() const;
    const ServerConfig& config() const { return config_; }

    // Shares the lobby with the other servers of `directory` (kept by the caller; null: alone).
    // Set before the first peer connects.
    void setDirectory(Directory* directory) { directory_ = directory; }
    // With a directory: where a new room of that name ("" for a name the server makes up) is
    // to be made; an empty answer or this server's location makes it here.
    void setPlacement(std::function<std::string(const std::string& name)> place) { placement_ = std::move(place); }
    // Shares what addresses may try with other cores (set before the first peer connects).
    void setAddressBook(std::shared_ptr<AddressBook> book) { addresses_ = std::move(book); }

    // ---- several cores of one process behind one port ----
    // A peer out of any room, with the request it made, moving to the core that holds the
    // room that request is for. The connection stays where it is; only its handling moves.
    struct Handed;
    struct HandedDeleter {
        void operator()(Handed* h) const;
    };
    using HandedPtr = std::unique_ptr<Handed, HandedDeleter>;
    class Siblings {
    public:
        virtual ~Siblings() = default;
        // This core's number among its siblings.
        virtual int self() const = 0;
        virtual int count() const = 0;
        // Rooms held by every sibling together (this core adds and takes its own).
        virtual std::atomic<int>& rooms() = 0;
        // `peer` is no longer this core's: `state` goes to core `worker`, which adopts it.
        virtual void handOver(net::PeerId peer, HandedPtr state, int worker) = 0;
    };
    // With siblings (kept by the caller) and a directory that names their rooms' cores, a
    // request for a room of another core moves the peer there instead of sending it elsewhere.
    void setSiblings(Siblings* siblings) { siblings_ = siblings; }
    // Takes over a peer that a sibling handed over and runs the request it made.
    void adopt(HandedPtr state, double now);
    // Reads the directory when something changed in it (or a refresh is due): the process
    // that runs sibling cores calls it whenever its loop comes round.
    void pollDirectory(double now);
    // Server times are counted from `start` (siblings share one clock).
    void setClockStart(double start) { start_ = start; }

private:
    struct Peer {
        net::PeerId id = 0;
        bool hello = false;
        bool closing = false;
        std::string nickname, userId;
        net::PropList props;
        std::string address;
        double connectedAt = 0, lastHeard = 0;
        std::optional<net::LobbyRef> lobby;
        Room* room = nullptr;
        std::int32_t actor = 0;
        std::string resumeToken;  // while in a room
        // Reliable traffic that may not go out yet: while a joiner's replay runs (it follows
        // the replay) or while the link is down (it is what the player missed).
        enum class Hold : std::uint8_t { None, Replay, Away } hold = Hold::None;
        std::deque<Packet> held;
        std::size_t heldBytes = 0;
        // Reliable packets on this link, each way (both ends count the same packets), and those
        // sent to a room member that its client has not acknowledged yet: a resume on a new
        // link sends them again, so what the dropped link had in flight is not lost.
        struct Sent {
            std::uint32_t seq = 0;
            Packet packet;
            bool cached = false;  // the room's cache holds it anyway
        };
        std::uint32_t sentReliable = 0, receivedReliable = 0;
        std::deque<Sent> unacked;
        std::size_t unackedBytes = 0;  // of the unacknowledged packets the cache does not hold
        std::uint32_t ackedToPeer = 0;
        double ackSentAt = -1e9;
        std::uint64_t replayNext = 0, replayLast = 0;  // cache sequence numbers still to send
        double awayUntil = 0;
        // The token this place had before its last resume, honoured until the client shows it
        // took the confirmation (or the grace ends): a lost confirmation is then no lost place.
        std::string priorToken;
        double priorUntil = 0;
        std::uint32_t confirmSeq = 0;   // this link's packet that confirmed the resume
        std::uint32_t confirmTook = 0;  // what that confirmation told the client we had taken
        double overBudgetSince = -1;
        TokenBucket messages, bytes, joins;
        double rateLoggedAt = -1e9;
        bool joinPaid = false;  // a handed-over join whose attempt the first core counted
        int hops = 0;           // handovers of its current request
    };
    using LobbyKey = std::pair<std::string, std::uint8_t>;
    static LobbyKey keyOf(const net::LobbyRef& l) { return {l.name, static_cast<std::uint8_t>(l.kind)}; }

    // One handler per request, in ServerCore.cpp (the connection's own), ServerLobbies.cpp,
    // ServerRooms.cpp and ServerTraffic.cpp.
    void on(Peer& p, const net::c2s::Hello& m);
    void on(Peer& p, const net::c2s::KeepAlive& m);
    void on(Peer& p, const net::c2s::SetNickname& m);
    void on(Peer& p, const net::c2s::SetUserId& m);
    void on(Peer& p, const net::c2s::SetPlayerProps& m);
    void on(Peer& p, const net::c2s::FindFriends& m);
    void on(Peer& p, const net::c2s::Ping& m);
    void on(Peer& p, const net::c2s::JoinLobby& m);
    void on(Peer& p, const net::c2s::LeaveLobby& m);
    void on(Peer& p, const net::c2s::GetRoomList& m);
    void on(Peer& p, const net::c2s::CreateRoom& m);
    void on(Peer& p, const net::c2s::JoinRoom& m);
    void on(Peer& p, const net::c2s::JoinOrCreate& m);
    void on(Peer& p, const net::c2s::JoinRandom& m);
    void on(Peer& p, const net::c2s::LeaveRoom& m);
    void on(Peer& p, const net::c2s::SetRoomProps& m);
    void on(Peer& p, const net::c2s::SetRoomFlags& m);
    void on(Peer& p, const net::c2s::LoadScene& m);
    void on(Peer& p, const net::c2s::Kick& m);
    void on(Peer& p, const net::c2s::SendMessage& m);
    void on(Peer& p, const net::c2s::Instantiate& m);
    void on(Peer& p, const net::c2s::Destroy& m);
    void on(Peer& p, const net::c2s::Stream& m);
    void on(Peer& p, const net::c2s::Ack& m);

    // Every packet to peers goes out here: peers in a hold get theirs kept (streams are
    // dropped for them: the next one supersedes it). `cached`: the room's cache holds the packet.
    void out(std::span<const net::PeerId> to, std::span<const std::uint8_t> packet, net::Channel ch,
             const Packet* cached = nullptr);
    void hold(Peer& p, std::span<const std::uint8_t> packet, Packet& shared);
    // Past any hold: the replay itself and what was held behind it.
    void sendNow(Peer& p, const net::ServerMessage& m);
    void deliver(Peer& p, const Packet& packet, bool cached);
    // Counts a reliable packet that went out to `p`; a room member's is kept until acknowledged.
    void track(Peer& p, std::span<const std::uint8_t> packet, Packet& shared, bool cached);
    void acknowledged(Peer& p, std::uint32_t received);
    void sendAck(Peer& p);
    void send(net::PeerId to, const net::ServerMessage& m, net::Channel ch = net::Channel::Reliable);
    void sendCached(const std::vector<net::PeerId>& to, const Packet& packet);
    void sendTo(const std::vector<net::PeerId>& to, const net::ServerMessage& m, net::Channel ch = net::Channel::Reliable);
    // What the server holds for `p`: undelivered bytes in the transport plus its held traffic.
    std::size_t owed(const Peer& p) const;
    std::vector<net::PeerId> roomPeers(const Room& r, net::PeerId except = 0) const;
    void fail(Peer& p, std::uint8_t request, net::ErrorCode code, const std::string& message);
    template <class M> void fail(Peer& p, net::ErrorCode code, const std::string& message) {
        fail(p, net::messageType<M>(), code, message);
    }
    // Tells `p` why and closes it; `now`: its backlog is dropped rather than sent first.
    void drop(Peer& p, const std::string& cause, bool now = false);
    // Lines go out at the configured rate at most; the count of those left out follows.
    void logLine(const std::string& line);
    // Budgets and holds, checked at every tick.
    void checkPeer(Peer& p);
    void pumpReplay(Peer& p);
    void releaseHold(Peer& p);
    // A dropped link of a player in a room: its place is kept (actor, objects, what it misses).
    void goAway(Peer& p);
    void endAway(Peer& p, const std::string& why);  // erases p
    // `received`: the reliable packets the client took from the dropped link.
    bool resume(Peer& p, const std::string& token, std::uint32_t received);
    void forgetPriorToken(Peer& p);
    std::string issueToken() const;
    // The sibling core that issued `token` (-1: this one, or no siblings).
    int tokenWorker(const std::string& token) const;
    // Moves `p` with request `m` to sibling `worker` (false: no siblings, or hopped too often).
    bool handOver(Peer& p, const net::ClientMessage& m, int worker);
    // The sibling core holding room `name`, from the directory (-1: none).
    int siblingOf(const std::string& name);
    void dispatch(Peer& p, const net::ClientMessage& m);
    // Tells the directory who is online and where, when that changed.
    void publishPresence();
    void passMasterIfAway(Room& r);
    // Spends a join attempt of `p` and its address; refuses `request` with "too many attempts".
    bool allowJoin(Peer& p, std::uint8_t request);
    std::string who(const Peer& p) const;
    std::uint32_t serverTimeMs() const;

    // Checks shared by the requests; each returns an empty string when the input is fine.
    std::string checkProps(const net::PropList& props) const;
    std::string checkOptions(const net::RoomOptions& o) const;
    net::LobbyRef lobbyFor(const Peer& p, const std::optional<net::LobbyRef>& asked) const;
    Room* findRoom(const std::string& name);
    // The sender's room; refuses `request` with "not in a room" (and returns null) outside one.
    Room* requireRoom(Peer& p, std::uint8_t request);
    // As requireRoom, and refuses with "only the master client can <action>" for other actors.
    Room* requireMaster(Peer& p, std::uint8_t request, const char* action);
    // The room may keep one more cached item of `packetBytes` within its count and byte budgets.
    bool cacheFits(const Room& r, std::size_t packetBytes) const;
    // Why `p` may not join `r` with `password` (code None: it may). Wrong passwords are
    // counted against p's address.
    std::pair<net::ErrorCode, std::string> joinCheck(Peer& p, const Room& r, const std::string& password);

    Room* createRoom(Peer& p, std::string name, const net::RoomOptions& options, const net::LobbyRef& lobby,
                     std::uint64_t order);
    void enterRoom(Peer& p, Room& r, bool created);
    void leaveRoom(Peer& p, const char* why);
    // A leaver's creations and buffered messages; its room objects stay with the room.
    void removeCacheOf(Room& r, std::int32_t actor, std::vector<std::int32_t>& removedRoots);
    void removeCreation(Room& r, std::size_t index);
    // Removes every creation `gone` picks and appends its own view to `removedRoots`.
    void removeCreationsIf(Room& r, const std::function<bool(const CachedItem&)>& gone,
                           std::vector<std::int32_t>& removedRoots);
    void enterLobby(Peer& p, const net::LobbyRef& lobby);
    void leaveLobby(Peer& p);
    void noteListing(Room& r);
    void flushLobbyUpdates();
    void sendFullList(Peer& p, const net::LobbyRef& lobby);
    void pushStats(bool force);

    // A listed room of the lobby, this server's or another's.
    struct ListedRoom {
        std::uint64_t order = 0;
        Room* local = nullptr;
        const DirectoryRoom* remote = nullptr;
    };
    // Every listed room of `lobby`, oldest first.
    std::vector<ListedRoom> listedRooms(const net::LobbyRef& lobby) const;
    // Takes `name` in the directory (always granted without one); refuses `request` when taken.
    bool claimName(Peer& p, std::uint8_t request, const std::string& name, std::uint64_t& order);
    // The room of that name when another server holds it: `p` is told where and true returned.
    bool sendElsewhere(Peer& p, const std::string& name);
    // A new room that the placement puts on another server: `p` is told where, true returned.
    bool placeElsewhere(Peer& p, const std::string& name);
    // Reads the directory when it is due and tells lobby members what changed elsewhere.
    // Publishes this server's presence when it changed (live directories) and refreshes the
    // directory when due, telling lobby members what changed elsewhere.
    void refreshDirectory();
    // Rooms of this server (with its siblings): what the room limit counts.
    int roomsHeld() const;

    net::PacketSink& sink_;
    ServerConfig config_;
    std::unordered_map<net::PeerId, Peer> peers_;
    std::unordered_map<std::string, std::unique_ptr<Room>> rooms_;
    std::map<std::uint64_t, Room*> roomOrder_;
    std::map<LobbyKey, std::set<net::PeerId>> lobbyMembers_;
    std::map<LobbyKey, std::map<std::string, net::RoomInfo>> pendingListings_;
    std::uint64_t nextRoomOrder_ = 1;
    std::uint64_t generatedNames_ = 0;
    double now_ = 0;
    std::optional<double> start_;
    double lastStatsPush_ = 0;
    ServerStats lastStats_;
    std::vector<std::uint8_t> scratch_, scratchNow_;
    std::vector<net::PeerId> scratchPeers_, scratchOut_;
    std::shared_ptr<AddressBook> addresses_;
    std::unordered_map<std::string, net::PeerId> byToken_;  // every room member's resume token
    std::unordered_map<std::string, net::PeerId> byPriorToken_;  // tokens of unconfirmed resumes
    std::size_t holding_ = 0;  // peers in a hold: only then does out() look at each recipient
    TokenBucket logBudget_;
    std::size_t logsLeftOut_ = 0;
    double lastAddressSweep_ = 0;
    Directory* directory_ = nullptr;
    std::function<std::string(const std::string&)> placement_;
    Siblings* siblings_ = nullptr;
    bool presenceDirty_ = false;
    // What this server's lobby members were last told of the other servers' rooms.
    std::map<std::string, std::pair<LobbyKey, net::RoomInfo>> remoteListed_;
};

} // namespace kv::server
