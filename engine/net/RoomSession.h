#pragma once
// A client of the room service, free of scene types: it speaks the protocol over a
// Transport, mirrors the lobby's room list and the joined room's state, and turns what the
// server says into SessionEvents. Call service() once per frame, then drain poll().
//
// Calls return false when they cannot be sent now (not connected, not in a room, a field
// over its bound); the server's refusals come back as events (CreateFailed, JoinFailed,
// JoinRandomFailed, RoomListFailed, RequestFailed).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/net/SessionEvents.h"
#include "engine/net/Transport.h"
#include "engine/net/protocol/Messages.h"

namespace kv::net {

struct JoinRandomOptions {
    PropList expected;            // lobby-visible properties that must be equal
    std::int32_t maxPlayers = 0;  // 0: any
    std::string filter;           // Sql lobbies
    std::optional<LobbyRef> lobby;
};

class RoomSession {
public:
    enum class State : std::uint8_t { Disconnected, Connecting, Connected };

    explicit RoomSession(std::unique_ptr<Transport> transport);
    ~RoomSession();
    RoomSession(const RoomSession&) = delete;
    RoomSession& operator=(const RoomSession&) = delete;

    // Seconds, monotonic. Defaults to the steady clock; tests may pass their own.
    void setClock(std::function<double()> clock);
    // How long to keep reconnecting after the link drops inside a room (the server keeps the
    // place as long; 0: never reconnect). Requests made meanwhile go out once resumed.
    void setReconnectGrace(double seconds) { reconnectGrace_ = seconds; }
    // The link is down and the session is getting its room place back.
    bool reconnecting() const { return reconnecting_; }

    // ---- connection
    bool connect(const std::string& address);  // "127.0.0.1:7777" for ENet; ignored by the loopback
    void disconnect();
    // Reads the transport, keeps the connection alive, flushes what was sent.
    void service();
    // Moves the events gathered so far into `out` (appended); returns how many.
    std::size_t poll(std::vector<SessionEvent>& out);
    std::vector<SessionEvent> poll();

    // The transport under the session (tests use it to find their loopback peer).
    const Transport* transport() const { return transport_.get(); }

    // ---- state
    State state() const { return state_; }
    bool connected() const { return state_ == State::Connected; }
    const std::optional<LobbyRef>& lobby() const { return lobby_; }
    bool inLobby() const { return lobby_.has_value(); }
    // The default lobby's pushed list, or the last query's answer.
    const std::vector<RoomInfo>& roomList() const { return roomList_; }
    const ev::AppStats& appStats() const { return stats_; }
    bool inRoom() const { return room_.has_value(); }
    const RoomState* room() const { return room_ ? &*room_ : nullptr; }
    std::int32_t localActor() const { return room_ ? room_->localActor : 0; }
    std::int32_t masterActor() const { return room_ ? room_->masterActor : 0; }
    bool isMaster() const { return room_ && room_->localActor == room_->masterActor; }
    const std::string& nickname() const { return nickname_; }
    const std::string& userId() const { return userId_; }
    // The server's clock in milliseconds, estimated from the last pong (or the welcome).
    std::uint32_t serverTimeMs() const;

    // The actor whose range `viewId` is in; 0 for the views of scene content.
    static std::int32_t rangeOwnerOfView(std::int32_t viewId);
    // Who controls `viewId`: its creator, or the master client for scene views and room objects.
    std::int32_t viewOwner(std::int32_t viewId) const;
    bool isMine(std::int32_t viewId) const { return inRoom() && viewOwner(viewId) == localActor(); }

    // ---- identity (may be called before connect; they go out with the hello)
    bool setNickname(const std::string& nickname);
    bool setUserId(const std::string& userId);

    // ---- lobby
    bool joinLobby(const LobbyRef& lobby);
    bool leaveLobby();
    bool requestRoomList(const std::string& filter, const std::optional<LobbyRef>& lobby = std::nullopt);

    // ---- rooms
    bool createRoom(const std::string& name, const RoomOptions& options,
                    const std::optional<LobbyRef>& lobby = std::nullopt);
    bool joinRoom(const std::string& name, const std::string& password = {});
    bool joinOrCreate(const std::string& name, const RoomOptions& options,
                      const std::optional<LobbyRef>& lobby = std::nullopt);
    bool joinRandom(const JoinRandomOptions& options);
    bool leaveRoom();
    bool setRoomProps(const PropList& props);  // master client only (the server checks)
    bool setPlayerProps(const PropList& props);
    bool setRoomOpen(bool open);               // master client only
    bool setRoomVisible(bool visible);         // master client only
    bool kick(std::int32_t actor);             // master client only
    bool loadScene(const SceneRef& scene);     // master client only; others get SceneLoadRequested

    // ---- in-room traffic
    // To All the server echoes the message to the sender too; Others does not.
    bool sendMessage(std::int32_t viewId, const std::string& name, Target target, const ArgList& args);
    // Takes `viewCount` ids from this actor's range and announces the creation; returns the ids
    // (the first is the object's own view), empty when not sent. The sender gets no echo.
    // A room object (master client only) stays when its creator leaves and is controlled by
    // whoever is the master client.
    std::vector<std::int32_t> instantiate(const std::string& templateName, Vec3f position, Quatf rotation,
                                          const ArgList& data = {}, int viewCount = 1, bool roomObject = false);
    bool destroy(std::int32_t viewId);  // the owner or the master client
    bool writeStream(std::int32_t viewId, const Bytes& data);  // unreliable, to the others

    // ---- misc
    bool findFriends(const std::vector<std::string>& userIds);
    bool ping();

private:
    bool sendMsg(const ClientMessage& m, Channel ch = Channel::Reliable);
    // Hands a packet to the transport and counts it; a reliable one sent from inside a room is
    // kept until the server acknowledges it.
    void transmit(const std::vector<std::uint8_t>& packet, Channel ch);
    void sendAck();
    bool sendJoin(ClientMessage m);
    void startReconnecting();
    void giveUpReconnecting(const std::string& cause);
    void handle(const ServerMessage& m);
    void handleTransport(TransportEvent& e);
    void resetState();
    // A join answered with RoomElsewhere: the session leaves this server for that one and asks
    // again there (the lobby it was in too).
    void moveTo(const std::string& roomName, const std::string& address);
    void continueMove(const TransportEvent& e);
    void forgetCreation(std::int32_t rootView);
    void emit(SessionEvent e) { events_.push_back(std::move(e)); }
    double now() const { return clock_(); }
    std::uint32_t nowMs() const;

    std::unique_ptr<Transport> transport_;
    std::function<double()> clock_;
    std::string address_;
    std::string resumeToken_;
    struct Move {
        std::string address;
        ClientMessage request;
        std::optional<LobbyRef> lobby;
        bool leftOld = false;  // the old connection is closed; connecting to the new server
    };
    std::optional<Move> moving_;
    std::optional<ClientMessage> lastJoin_;  // the last join asked for, as it was asked
    int moves_ = 0;                          // servers the last join was sent on to
    bool quietLobby_ = false;                // the lobby rejoined after a move is not news
    double reconnectGrace_ = 20.0;
    bool reconnecting_ = false;
    bool attempting_ = false;  // a reconnect attempt is under way
    double reconnectUntil_ = 0, nextAttempt_ = 0;
    std::deque<std::vector<std::uint8_t>> pendingOut_;  // reliable requests made while reconnecting
    std::size_t pendingBytes_ = 0;
    // Reliable packets on the current link, each way (the server counts the same ones), and
    // those sent from inside a room that the server has not acknowledged yet.
    struct Sent {
        std::uint32_t seq = 0;
        std::vector<std::uint8_t> packet;
    };
    std::uint32_t sentReliable_ = 0, receivedReliable_ = 0, ackedToServer_ = 0;
    double ackSentAt_ = -1e9;
    std::deque<Sent> unacked_;
    std::size_t unackedBytes_ = 0;
    // The dropped link's, for the resume: what we took from it and what we sent on it unacknowledged.
    std::uint32_t droppedReceived_ = 0;
    std::deque<Sent> droppedUnacked_;
    State state_ = State::Disconnected;
    bool helloSent_ = false;
    std::string nickname_, userId_;
    std::string serverCause_;  // from the server's Disconnect packet
    std::optional<LobbyRef> lobby_;
    std::vector<RoomInfo> roomList_;
    ev::AppStats stats_;
    std::optional<RoomState> room_;
    std::optional<ev::JoinedRoom> joining_;  // JoinedRoom seen, replay not finished
    std::map<std::int32_t, std::int32_t> viewOwners_;  // every view of live creations -> creator (0: the room's)
    std::map<std::int32_t, std::vector<std::int32_t>> creationViews_;  // root -> all its views
    std::int32_t nextViewSlot_ = 1;
    double sessionTimeout_ = 10.0;
    double lastSent_ = 0;
    std::uint32_t serverTimeAtSync_ = 0;
    double syncedAt_ = 0;
    std::deque<SessionEvent> events_;
    std::vector<TransportEvent> incoming_;
    std::vector<std::uint8_t> scratch_;
};

} // namespace kv::net
