/*
 * Connects one world to a multiplayer room: game calls go out through a RoomSession, and its
 * events come back as component callbacks or as messages run on network views. beginFrame is the
 * pump: it delivers held events first, then services and polls the session and passes each event
 * through handle to the matching on overload. While a scene load is pending, room traffic waits in
 * held_ (streams are dropped), and holding_ keeps newer traffic behind it. rpc and deliverMessage
 * meet in runLocal, which sets sender_ and currentView_ for the length of the call. endFrame
 * writes the observed state.
 */
#include "engine/net/client/RoomClient.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/LoopbackHub.h"
#include "engine/net/protocol/Codec.h"
#include "engine/net/client/WireValues.h"

namespace kv {

namespace {

// Picks the wire target that pairs with runHere in rpc, so that each client runs a message once.
// All goes out as Others because rpc runs it here itself; sent as net All, it would run twice on
// the sender. AllViaServer is the reverse: rpc does not run it here and the server's echo does.
net::Target wireTarget(RpcTarget t) {
    switch (t) {
    case RpcTarget::All: return net::Target::Others; // runs here at once; the others get it
    case RpcTarget::Others: return net::Target::Others;
    case RpcTarget::MasterClient: return net::Target::MasterClient;
    case RpcTarget::AllBuffered: return net::Target::OthersBuffered;
    case RpcTarget::OthersBuffered: return net::Target::OthersBuffered;
    case RpcTarget::AllViaServer: return net::Target::All; // the server echoes it to the sender
    }
    // Reached only by a value outside the enumerators, which is treated as Others.
    return net::Target::Others;
}

} // namespace

RoomClient::RoomClient(World& world) : world_(world) {}
RoomClient::~RoomClient() = default;

RoomClient& RoomClient::of(World& world) { return world.system<RoomClient>(); }
RoomClient& RoomClient::current() { return of(*World::current()); }

// Replaces whatever session existed, so state held by the old one goes with it. The nickname lives
// in nickName_ as well, which lets it be set before there is a session and carried over to each
// new one.
void RoomClient::attachSession(std::unique_ptr<net::Transport> transport) {
    session_ = std::make_unique<net::RoomSession>(std::move(transport));
    if (!nickName_.empty()) session_->setNickname(nickName_);
}

bool RoomClient::connect(const std::string& address) {
    attachSession(std::make_unique<net::EnetTransport>());
    hub_ = nullptr;
    return session_->connect(address);
}

bool RoomClient::connectLoopback(net::LoopbackHub& hub) {
    attachSession(hub.makeTransport());
    hub_ = &hub;
    // A loopback session runs on the world's clock, so tests are repeatable.
    World* w = &world_;
    // The clock is set before connect, so the session never starts on another time source. The
    // lambda holds a plain pointer to the world, which must therefore outlive the session.
    session_->setClock([w] { return w->time().unscaledTime; });
    return session_->connect("loopback");
}

void RoomClient::disconnect() {
    if (session_) session_->disconnect();
}

bool RoomClient::isConnected() const { return session_ && session_->connected(); }
bool RoomClient::inLobby() const { return session_ && session_->inLobby(); }
bool RoomClient::inRoom() const { return session_ && session_->inRoom(); }

void RoomClient::setNickName(const std::string& name) {
    nickName_ = name;
    if (session_) session_->setNickname(name);
}

void RoomClient::setUserId(const std::string& id) {
    if (!session_) attachSession(std::make_unique<net::EnetTransport>());
    session_->setUserId(id);
}

bool RoomClient::joinLobby(const std::string& name, net::LobbyKind kind) {
    return session_ && session_->joinLobby(net::LobbyRef{name, kind});
}
bool RoomClient::getRoomList(const std::string& sqlFilter) { return session_ && session_->requestRoomList(sqlFilter); }
const std::vector<net::RoomInfo>& RoomClient::roomList() const {
    // The method returns a reference, so the empty list needs static storage to stay valid after
    // the call.
    static const std::vector<net::RoomInfo> none;
    return session_ ? session_->roomList() : none;
}

namespace {
net::RoomOptions wireOptions(const CreateRoomOptions& o) {
    net::RoomOptions r;
    r.maxPlayers = o.maxPlayers;
    r.open = o.isOpen;
    r.visible = o.isVisible;
    r.props = o.customProperties;
    r.lobbyKeys = o.lobbyProperties;
    r.publishUserId = o.publishUserId;
    r.password = o.password;
    return r;
}
} // namespace

// Like the other requests here, this returns false when there is no session. The outcome arrives
// later as an event: onCreatedRoom or onCreateRoomFailed, from a later poll in beginFrame.
bool RoomClient::createRoom(const std::string& name, const CreateRoomOptions& o) {
    return session_ && session_->createRoom(name, wireOptions(o));
}
bool RoomClient::joinRoom(const std::string& name, const std::string& password) {
    return session_ && session_->joinRoom(name, password);
}
bool RoomClient::joinOrCreateRoom(const std::string& name, const CreateRoomOptions& o) {
    return session_ && session_->joinOrCreate(name, wireOptions(o));
}
bool RoomClient::joinRandomRoom(const net::PropList& expected, int maxPlayers, const std::string& sqlFilter) {
    if (!session_) return false;
    net::JoinRandomOptions o;
    o.expected = expected;
    o.maxPlayers = maxPlayers;
    o.filter = sqlFilter;
    return session_->joinRandom(o);
}
bool RoomClient::leaveRoom() { return session_ && session_->leaveRoom(); }
bool RoomClient::setRoomProperties(const net::PropList& p) { return session_ && session_->setRoomProps(p); }
bool RoomClient::setLocalPlayerProperties(const net::PropList& p) { return session_ && session_->setPlayerProps(p); }
bool RoomClient::setRoomOpen(bool open) { return session_ && session_->setRoomOpen(open); }
bool RoomClient::setRoomVisible(bool visible) { return session_ && session_->setRoomVisible(visible); }
bool RoomClient::kick(int actor) { return session_ && session_->kick(actor); }
bool RoomClient::findFriends(const std::vector<std::string>& ids) { return session_ && session_->findFriends(ids); }

std::string RoomClient::roomName() const { return inRoom() ? session_->room()->name : std::string(); }
int RoomClient::roomMaxPlayers() const { return inRoom() ? session_->room()->maxPlayers : 0; }
int RoomClient::roomPlayerCount() const { return inRoom() ? static_cast<int>(session_->room()->players.size()) : 0; }
// Points into the session's own room state, not a copy, so use it at once and don't keep it across
// frames. Null means not in a room, while an empty list means a room without properties.
const net::PropList* RoomClient::roomProperties() const { return inRoom() ? &session_->room()->props : nullptr; }
int RoomClient::localActor() const { return session_ ? session_->localActor() : 0; }
int RoomClient::masterActor() const { return session_ ? session_->masterActor() : 0; }
bool RoomClient::isMasterClient() const { return session_ && session_->isMaster(); }

// Builds a snapshot. The local and master flags come from comparing actor numbers at this moment,
// so a stored NetPlayer does not follow a later change of master.
NetPlayer RoomClient::toPlayer(const net::PlayerInfo& p) const {
    NetPlayer n;
    n.actorNumber = p.actor;
    n.nickName = p.nickname;
    n.userId = p.userId;
    n.isLocal = p.actor == localActor();
    n.isMasterClient = p.actor == masterActor();
    n.customProperties = p.props;
    return n;
}

std::vector<NetPlayer> RoomClient::playerList() const {
    std::vector<NetPlayer> out;
    if (!inRoom()) return out;
    for (const auto& p : session_->room()->players) out.push_back(toPlayer(p));
    return out;
}

std::optional<NetPlayer> RoomClient::player(int actor) const {
    if (!inRoom()) return std::nullopt;
    if (const net::PlayerInfo* p = session_->room()->player(actor)) return toPlayer(*p);
    return std::nullopt;
}

NetPlayer RoomClient::localPlayer() const {
    // Inside a room the player comes from the room's list. Outside one, or when the local actor is
    // not listed, a stand-alone player is built from the stored nickname, with actorNumber left at
    // its default.
    if (auto p = player(localActor())) return *p;
    NetPlayer n;
    n.nickName = nickName_;
    n.isLocal = true;
    n.isMasterClient = true; // offline, this client decides everything
    return n;
}

// ---- messages -----------------------------------------------------------------------------

void RoomClient::runLocal(NetworkView& view, Name method, const std::vector<Value>& args, int sender) {
    // The previous sender and view are saved because a receiver may itself call rpc, which comes
    // back here before the outer call ends. Say actor 4's message makes its receiver send one to
    // All from actor 2: sender_ goes 4, 2, then 4 again, so the rest of the outer receiver still
    // sees 4.
    int prevSender = sender_;
    const NetworkView* prevView = currentView_;
    sender_ = sender;
    currentView_ = &view;
    CallResult r = invokeNetwork(view.gameObject(), method, args);
    sender_ = prevSender;
    currentView_ = prevView;
    // Both failures are logged once per method name, not per object, so a message repeated every
    // frame does not flood the log.
    if (r == CallResult::NotFound)
        Log::once(LogLevel::Warning, "rpc-missing:" + method.str(),
                  "network message '" + method.str() + "' has no network receiver on '" + view.gameObject().name() + "'; dropped");
    else if (r == CallResult::BadArguments)
        Log::once(LogLevel::Warning, "rpc-args:" + method.str(),
                  "network message '" + method.str() + "' has arguments its receiver on '" + view.gameObject().name() +
                      "' cannot take; dropped");
}

void RoomClient::rpc(NetworkView& view, Name method, RpcTarget target, std::vector<Value> args) {
    if (!inRoom()) {
        // Offline this client is the whole room.
        if (target != RpcTarget::Others && target != RpcTarget::OthersBuffered) runLocal(view, method, args, 0);
        return;
    }
    if (view.viewId == 0) {
        Log::once(LogLevel::Warning, "rpc-noid:" + view.gameObject().name(),
                  "'" + view.gameObject().name() + "' has no network view id; its messages stay local");
        // Without an id the other clients could not find the view, so nothing is sent. A
        // MasterClient message also runs here, even when this client is not the master.
        if (target != RpcTarget::Others && target != RpcTarget::OthersBuffered) runLocal(view, method, args, localActor());
        return;
    }
    // AllViaServer is missing from this list on purpose: its local run comes with the server's
    // echo, in the same order the other clients see it. A MasterClient message sent by the master
    // runs here and skips the network, so runHere is true and send is false.
    bool runHere = target == RpcTarget::All || target == RpcTarget::AllBuffered ||
                   (target == RpcTarget::MasterClient && isMasterClient());
    bool send = !(target == RpcTarget::MasterClient && isMasterClient());
    if (send) {
        net::ArgList wire;
        wire.reserve(args.size());
        for (const Value& v : args) wire.push_back(toArg(v));
        if (!session_->sendMessage(view.viewId, method.str(), wireTarget(target), wire))
            Log::warning("network message '" + method.str() + "' could not be sent");
    }
    // The local run comes after the send, so messages the receiver sends in turn follow this one
    // on the wire. It happens even if the send failed, which means that an All message can take
    // effect here alone.
    if (runHere) runLocal(view, method, args, localActor());
}

void RoomClient::deliverMessage(const net::ev::MessageReceived& m) {
    NetworkView* view = findView(m.viewId);
    if (!view) {
        Log::once(LogLevel::Warning, "rpc-noview:" + std::to_string(m.viewId),
                  "network message '" + m.name + "' for view " + std::to_string(m.viewId) + " that does not exist here; dropped");
        return;
    }
    // This request is handled by the client itself and checked before the name lookup, so it is
    // never offered to a component. The sender passed on is the one from the event, and
    // removeForOwner checks it against the view's owner.
    if (m.name == kRemoveForOwner) return removeForOwner(*view, m.sender);
    Name method = Name::find(m.name);
    if (method.empty()) {
        // A name no operation of the game was ever registered under.
        Log::once(LogLevel::Warning, "rpc-unknown:" + m.name, "network message '" + m.name + "' is not a known operation; dropped");
        return;
    }
    std::vector<Value> args;
    args.reserve(m.args.size());
    for (const net::Arg& a : m.args) {
        // A peer's NaN or infinity would reach health, positions and forces; the message goes.
        if (!isFinite(a)) {
            Log::once(LogLevel::Warning, "rpc-nonfinite:" + m.name,
                      "network message '" + m.name + "' from actor " + std::to_string(m.sender) +
                          " carries a non-finite number; dropped");
            // One bad number drops the whole message, before any receiver has run, so no receiver
            // sees a partial argument list.
            return;
        }
        args.push_back(toValue(a, *this));
    }
    runLocal(*view, method, args, m.sender);
}

// ---- scenes -------------------------------------------------------------------------------

bool RoomClient::loadLevel(int buildIndex) {
    // Outside a room the load is plainly local and leaves ownLoadPending_ alone, so
    // startedThisScene() does not become true through it.
    if (!inRoom()) return world_.loadScene(buildIndex);
    if (!isMasterClient()) {
        Log::warning("only the master client loads the room's scene");
        return false;
    }
    const SceneEntry* e = BuildList::at(buildIndex);
    if (!e) return world_.loadScene(buildIndex); // logs the missing index
    // The room is told only after the index is known to exist in the build list, so a bad index is
    // never announced. ownLoadPending_ then remembers that the load came from here until
    // sceneLoaded turns it into startedScene_.
    session_->loadScene(net::SceneRef{buildIndex, e->name});
    ownLoadPending_ = world_.loadScene(buildIndex);
    return ownLoadPending_;
}

// ---- the frame ----------------------------------------------------------------------------

template <class F>
void RoomClient::notify(F&& f) {
    // Receivers are gathered before the first one is called, because a callback may create or
    // destroy objects and so change the list being walked. Each is kept as a Ref, which yields
    // null once its component is gone, so a receiver destroyed by an earlier callback is skipped.
    // Components added during the round do not hear this event.
    std::vector<Ref<Component>> targets;
    for (GameObject* o : world_.scene().objects()) {
        if (!o->activeInHierarchy() || o->isDestroyed()) continue;
        for (auto& c : o->components())
            if (dynamic_cast<RoomCallbacks*>(c.get())) targets.emplace_back(c.get());
    }
    for (auto& r : targets)
        if (Component* c = r.get()) {
            // A standard exception from one receiver is logged and the round goes on, so the
            // remaining receivers still hear the event.
            try {
                f(*dynamic_cast<RoomCallbacks*>(c));
            } catch (const std::exception& ex) {
                Log::error(std::string("room callback failed: ") + ex.what());
            }
        }
}

bool RoomClient::isRoomTraffic(const Event& e) {
    namespace ev = net::ev;
    return std::holds_alternative<ev::MessageReceived>(e) || std::holds_alternative<ev::Instantiated>(e) ||
           std::holds_alternative<ev::Destroyed>(e) || std::holds_alternative<ev::StreamData>(e);
}

void RoomClient::handle(Event& e) {
    // holding_ is tested as well as the pending load, since the load may finish before held_ is
    // emptied. Without it, a message arriving in that gap would overtake a creation still in the
    // queue and find no view. Session events such as a disconnect are not room traffic and pass
    // straight through.
    if (isRoomTraffic(e) && (holding_ || world_.sceneLoadPending())) {
        // Streams are superseded by the next one; everything else waits for the new scene.
        if (!std::holds_alternative<net::ev::StreamData>(e)) held_.push_back(std::move(e));
        holding_ = true;
        return;
    }
    deliver(e);
}

void RoomClient::deliver(Event& e) {
    // The event's type selects the on overload at compile time, so a new kind of SessionEvent does
    // not build until it has one.
    std::visit([&](auto& x) { on(x); }, e);
}

// ---- session events -------------------------------------------------------------------------

void RoomClient::on(net::ev::Connected&) {
    notify([](RoomCallbacks& c) { c.onConnectedToMaster(); });
}

void RoomClient::on(net::ev::Disconnected& x) {
    // State is cleared before the callbacks run, so they can no longer find views of the lost room
    // by id, and held traffic cannot reach a later session.
    views_.clear();
    held_.clear();
    holding_ = false;
    notify([&](RoomCallbacks& c) { c.onDisconnected(x.cause); });
}

void RoomClient::on(net::ev::JoinedLobby&) {
    notify([](RoomCallbacks& c) { c.onJoinedLobby(); });
}

// These events have no callback, but the empty bodies are needed for the visit in deliver to
// compile.
void RoomClient::on(net::ev::LeftLobby&) {}
void RoomClient::on(net::ev::AppStats&) {}

void RoomClient::on(net::ev::RoomList& x) {
    notify([&](RoomCallbacks& c) { c.onRoomListUpdate(x.rooms, x.full); });
}

void RoomClient::on(net::ev::RoomListFailed& x) {
    notify([&](RoomCallbacks& c) { c.onRoomListFailed(static_cast<int>(x.code), x.message); });
}

void RoomClient::on(net::ev::CreatedRoom&) {
    notify([](RoomCallbacks& c) { c.onCreatedRoom(); });
}

void RoomClient::on(net::ev::CreateFailed& x) {
    notify([&](RoomCallbacks& c) { c.onCreateRoomFailed(static_cast<int>(x.code), x.message); });
}

void RoomClient::on(net::ev::JoinedRoom& x) {
    // Scene views of the current scene belong to the room now. A joiner goes to the room's
    // scene, even one that comes in as its master (the last one's link is gone).
    const net::SceneRef& scene = x.room.scene;
    // With the room on scene 3 and this world on scene 1 a load starts. If both are on 3, or the
    // room's index is negative, the client stays where it is.
    bool load = automaticallySyncScene && scene.index >= 0 && scene.index != world_.scene().buildIndex();
    if (load) world_.loadScene(scene.index);
    notify([](RoomCallbacks& c) { c.onJoinedRoom(); });
    // The cached events go through handle, not deliver, and only after the load has been
    // requested. If that load is pending, they are held for the new scene instead of creating
    // objects in the one about to go. Each is moved into the wider Event type first.
    for (auto& cached : x.cached) {
        Event ce = std::visit([](auto& v) -> Event { return Event(std::move(v)); }, cached);
        handle(ce);
    }
}

void RoomClient::on(net::ev::JoinFailed& x) {
    notify([&](RoomCallbacks& c) { c.onJoinRoomFailed(static_cast<int>(x.code), x.message); });
}

void RoomClient::on(net::ev::JoinRandomFailed& x) {
    notify([&](RoomCallbacks& c) { c.onJoinRandomFailed(static_cast<int>(x.code), x.message); });
}

void RoomClient::on(net::ev::LeftRoom&) {
    held_.clear();
    holding_ = false;
    notify([](RoomCallbacks& c) { c.onLeftRoom(); });
}

void RoomClient::on(net::ev::PlayerEntered& x) {
    NetPlayer p = toPlayer(x.player);
    notify([&](RoomCallbacks& c) { c.onPlayerEnteredRoom(p); });
}

void RoomClient::on(net::ev::PlayerLeft& x) {
    NetPlayer p = toPlayer(x.player);
    // The number is taken from the event itself, so the callback can identify the leaver whatever
    // the player record holds.
    p.actorNumber = x.actor;
    notify([&](RoomCallbacks& c) { c.onPlayerLeftRoom(p); });
}

void RoomClient::on(net::ev::MasterSwitched& x) {
    // The new master may have left in the same batch: the event still names it.
    NetPlayer p = player(x.newMaster).value_or(NetPlayer{});
    p.actorNumber = x.newMaster;
    p.isMasterClient = true;
    notify([&](RoomCallbacks& c) { c.onMasterClientSwitched(p); });
}

void RoomClient::on(net::ev::RoomPropsChanged& x) {
    notify([&](RoomCallbacks& c) { c.onRoomPropertiesUpdate(x.keys); });
}

void RoomClient::on(net::ev::PlayerPropsChanged& x) {
    NetPlayer p = player(x.actor).value_or(NetPlayer{});
    notify([&](RoomCallbacks& c) { c.onPlayerPropertiesUpdate(p, x.keys); });
}

void RoomClient::on(net::ev::RoomFlagsChanged&) {}

void RoomClient::on(net::ev::SceneLoadRequested& x) {
    if (!automaticallySyncScene) return;
    // The index wins when it is valid and the name is only a fallback. A request with neither
    // loads nothing. ownLoadPending_ is not set, so following another client's load does not count
    // as starting the scene.
    if (x.scene.index >= 0) world_.loadScene(x.scene.index);
    else if (!x.scene.name.empty()) world_.loadScene(x.scene.name);
}

void RoomClient::on(net::ev::FriendsList& x) {
    notify([&](RoomCallbacks& c) { c.onFriendListUpdate(x.friends); });
}

// Adding 0.5 before the cast rounds to the nearest millisecond: 41.6 becomes 42, where a bare cast
// would give 41.
void RoomClient::on(net::ev::Pong& x) { pingMs_ = static_cast<int>(x.roundTripMs + 0.5); }

void RoomClient::on(net::ev::RequestFailed& x) {
    std::string what = net::messageName(x.request);
    Log::warning("the room service refused " + what + ": " + x.message);
    notify([&](RoomCallbacks& c) { c.onRequestFailed(what, static_cast<int>(x.code), x.message); });
}

void RoomClient::on(net::ev::Resumed&) {
    // The battle goes on: views, objects and the actor number are what they were.
    Log::info("back in room '" + roomName() + "' after the link dropped");
}

void RoomClient::flushHeld() {
    if (world_.sceneLoadPending()) return;
    holding_ = false;
    // The pending load is tested again on each turn because a delivered event may itself start
    // one. Events still queued then wait for that scene, and holding_ goes back to true so newer
    // traffic lines up behind them. deliver is used instead of handle, which could put an event
    // back at the end of the queue.
    while (!held_.empty() && !world_.sceneLoadPending()) {
        Event e = std::move(held_.front());
        held_.pop_front();
        deliver(e);
    }
    if (!held_.empty()) holding_ = true;
}

void RoomClient::beginFrame() {
    if (!session_) return;
    // Held events must go first, as they are older than anything poll returns in this frame.
    flushHeld();
    session_->service();
    scratch_.clear();
    session_->poll(scratch_);
    for (auto& e : scratch_) handle(e);
    scratch_.clear();
    if (session_->connected()) {
        double now = world_.time().unscaledTime;
        // nextPing_ starts at 0, so the first connected frame normally pings. After a ping at 10.0
        // the next is due from 12.0 on, in unscaled time, so slowing the game down does not
        // stretch the interval.
        if (now >= nextPing_) {
            nextPing_ = now + 2.0;
            session_->ping();
        }
    }
}

void RoomClient::endFrame() {
    if (!session_) return;
    serializeViews();
    session_->service();
}

void RoomClient::sceneLoaded() {
    // Read ownLoadPending_ before it is reset. The room test matters because the client may have
    // left while its load was running, and the scene then starts no battle for a room.
    startedScene_ = ownLoadPending_ && inRoom();
    ownLoadPending_ = false;
    // Views of the old scene are gone; the new scene's register as they wake.
    for (auto it = views_.begin(); it != views_.end();)
        it = it->second ? std::next(it) : views_.erase(it);
}

} // namespace kv
