#include "engine/net/client/RoomClient.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/net/EnetTransport.h"
#include "engine/net/LoopbackHub.h"
#include "engine/net/protocol/Codec.h"
#include "engine/net/protocol/WireCodec.h"

namespace kv {

namespace {

net::Arg toArg(const Value& v, const RoomClient& client) {
    (void)client;
    return std::visit(
        [](const auto& x) -> net::Arg {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return net::Arg();
            else if constexpr (std::is_same_v<T, bool>) return net::Arg(x);
            else if constexpr (std::is_same_v<T, int>) return net::Arg(static_cast<std::int32_t>(x));
            else if constexpr (std::is_same_v<T, float>) return net::Arg(x);
            else if constexpr (std::is_same_v<T, std::string>) return net::Arg(x);
            else if constexpr (std::is_same_v<T, Vec3>) return net::Arg(net::Vec3f{x.x, x.y, x.z});
            else if constexpr (std::is_same_v<T, Quat>) return net::Arg(net::Quatf{x.x, x.y, x.z, x.w});
            else if constexpr (std::is_same_v<T, PlayerRef>) return net::Arg(net::ActorRef{x.actorNumber});
            else {
                GameObject* o = x.get();
                NetworkView* v = o ? o->getComponent<NetworkView>() : nullptr;
                if (!v || v->viewId == 0) return net::Arg();
                return net::Arg(net::ViewRef{v->viewId});
            }
        },
        v.storage());
}

Value toValue(const net::Arg& a, const RoomClient& client) {
    return std::visit(
        [&](const auto& x) -> Value {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) return Value(x);
            else if constexpr (std::is_same_v<T, std::int32_t>) return Value(static_cast<int>(x));
            else if constexpr (std::is_same_v<T, float>) return Value(x);
            else if constexpr (std::is_same_v<T, std::string>) return Value(x);
            else if constexpr (std::is_same_v<T, net::Vec3f>) return Value(Vec3{x.x, x.y, x.z});
            else if constexpr (std::is_same_v<T, net::Quatf>) return Value(Quat{x.x, x.y, x.z, x.w});
            else if constexpr (std::is_same_v<T, net::ActorRef>) return Value(PlayerRef{x.actor});
            else if constexpr (std::is_same_v<T, net::ViewRef>) {
                NetworkView* v = client.findView(x.viewId);
                return v ? Value(&v->gameObject()) : Value();
            } else return Value();
        },
        a.storage());
}

net::Target wireTarget(RpcTarget t) {
    switch (t) {
    case RpcTarget::All: return net::Target::Others; // runs here at once; the others get it
    case RpcTarget::Others: return net::Target::Others;
    case RpcTarget::MasterClient: return net::Target::MasterClient;
    case RpcTarget::AllBuffered: return net::Target::OthersBuffered;
    case RpcTarget::OthersBuffered: return net::Target::OthersBuffered;
    }
    return net::Target::Others;
}

std::vector<NetworkView*> viewsIn(GameObject& root) {
    std::vector<NetworkView*> out;
    std::vector<GameObject*> stack{&root};
    // Creation order within a template is depth-first, children in order.
    std::vector<GameObject*> order;
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        order.push_back(o);
        const auto& kids = o->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* o : order)
        for (NetworkView* v : o->getComponents<NetworkView>()) out.push_back(v);
    return out;
}

} // namespace

RoomClient::RoomClient(World& world) : world_(world) {}
RoomClient::~RoomClient() = default;

RoomClient& RoomClient::of(World& world) { return world.system<RoomClient>(); }
RoomClient& RoomClient::current() { return of(*World::current()); }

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
const net::PropList* RoomClient::roomProperties() const { return inRoom() ? &session_->room()->props : nullptr; }
int RoomClient::localActor() const { return session_ ? session_->localActor() : 0; }
int RoomClient::masterActor() const { return session_ ? session_->masterActor() : 0; }
bool RoomClient::isMasterClient() const { return session_ && session_->isMaster(); }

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
    if (auto p = player(localActor())) return *p;
    NetPlayer n;
    n.nickName = nickName_;
    n.isLocal = true;
    n.isMasterClient = true; // offline, this client decides everything
    return n;
}

// ---- views ----

void RoomClient::registerView(NetworkView& v) {
    if (v.viewId == 0) return;
    auto it = views_.find(v.viewId);
    if (it != views_.end() && it->second && it->second.get() != &v) {
        Log::error("network view id " + std::to_string(v.viewId) + " is used twice ('" + it->second->gameObject().name() +
                   "' and '" + v.gameObject().name() + "'); the second is not networked");
        return;
    }
    views_[v.viewId] = &v;
}

void RoomClient::unregisterView(NetworkView& v) {
    auto it = views_.find(v.viewId);
    if (it != views_.end() && (it->second.get() == &v || !it->second)) views_.erase(it);
}

NetworkView* RoomClient::findView(int viewId) const {
    auto it = views_.find(viewId);
    return it == views_.end() ? nullptr : it->second.get();
}

// ---- messages ----

void RoomClient::runLocal(NetworkView& view, Name method, const std::vector<Value>& args, int sender) {
    int prevSender = sender_;
    const NetworkView* prevView = currentView_;
    sender_ = sender;
    currentView_ = &view;
    CallResult r = invokeNetwork(view.gameObject(), method, args);
    sender_ = prevSender;
    currentView_ = prevView;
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
        if (target != RpcTarget::Others && target != RpcTarget::OthersBuffered) runLocal(view, method, args, localActor());
        return;
    }
    bool runHere = target == RpcTarget::All || target == RpcTarget::AllBuffered ||
                   (target == RpcTarget::MasterClient && isMasterClient());
    bool send = !(target == RpcTarget::MasterClient && isMasterClient());
    if (send) {
        net::ArgList wire;
        wire.reserve(args.size());
        for (const Value& v : args) wire.push_back(toArg(v, *this));
        if (!session_->sendMessage(view.viewId, method.str(), wireTarget(target), wire))
            Log::warning("network message '" + method.str() + "' could not be sent");
    }
    if (runHere) runLocal(view, method, args, localActor());
}

void RoomClient::deliverMessage(const net::ev::MessageReceived& m) {
    NetworkView* view = findView(m.viewId);
    if (!view) {
        Log::once(LogLevel::Warning, "rpc-noview:" + std::to_string(m.viewId),
                  "network message '" + m.name + "' for view " + std::to_string(m.viewId) + " that does not exist here; dropped");
        return;
    }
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
        bool finite = std::visit(
            [](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, float>) return std::isfinite(x);
                else if constexpr (std::is_same_v<T, net::Vec3f>) return std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(x.z);
                else if constexpr (std::is_same_v<T, net::Quatf>)
                    return std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(x.z) && std::isfinite(x.w);
                else return true;
            },
            a.storage());
        if (!finite) {
            Log::once(LogLevel::Warning, "rpc-nonfinite:" + m.name,
                      "network message '" + m.name + "' from actor " + std::to_string(m.sender) +
                          " carries a non-finite number; dropped");
            return;
        }
        args.push_back(toValue(a, *this));
    }
    runLocal(*view, method, args, m.sender);
}

// ---- creation and removal ----

GameObject* RoomClient::createCopy(const std::string& templateName, const Vec3& pos, const Quat& rot,
                                   const std::vector<std::int32_t>& ids, int creator) {
    const Template* t = Templates::find(templateName);
    if (!t) {
        Log::error("networked creation of '" + templateName + "': no such template; ignored");
        return nullptr;
    }
    return world_.scene().instantiateWith(*t, pos, rot, nullptr, [&](GameObject& root) {
        std::vector<NetworkView*> views = viewsIn(root);
        for (std::size_t i = 0; i < views.size(); ++i) {
            views[i]->creatorActor = creator;
            views[i]->templateName = templateName;
            views[i]->viewId = i < ids.size() ? ids[i] : 0;
        }
    });
}

GameObject* RoomClient::instantiate(const std::string& templateName, const Vec3& pos, const Quat& rot,
                                    const std::vector<Value>& data) {
    const Template* t = Templates::find(templateName);
    if (!t) {
        Log::error("networked creation of '" + templateName + "': no such template");
        return nullptr;
    }
    if (!inRoom()) return world_.scene().instantiate(*t, pos, rot);
    // Count the views first so the server hands out enough ids: build, count, then announce.
    GameObject* made = world_.scene().instantiateWith(*t, pos, rot, nullptr, [&](GameObject& root) {
        std::vector<NetworkView*> views = viewsIn(root);
        net::ArgList wire;
        for (const Value& v : data) wire.push_back(toArg(v, *this));
        std::vector<std::int32_t> ids = session_->instantiate(
            templateName, net::Vec3f{pos.x, pos.y, pos.z}, net::Quatf{rot.x, rot.y, rot.z, rot.w}, wire,
            std::max<int>(1, static_cast<int>(views.size())));
        if (ids.empty()) Log::warning("networked creation of '" + templateName + "' could not be announced; it stays local");
        for (std::size_t i = 0; i < views.size(); ++i) {
            views[i]->creatorActor = localActor();
            views[i]->templateName = templateName;
            views[i]->viewId = i < ids.size() ? ids[i] : 0;
        }
    });
    return made;
}

void RoomClient::destroy(GameObject* obj) {
    if (!obj) return;
    NetworkView* v = obj->getComponent<NetworkView>();
    if (inRoom() && v && v->viewId != 0) {
        if (v->ownerActor() != localActor() && !isMasterClient()) {
            Log::warning("'" + obj->name() + "' is not this client's to remove");
            return;
        }
        session_->destroy(v->viewId);
    }
    obj->scene().destroy(obj);
}

void RoomClient::deliverInstantiated(const net::ev::Instantiated& m) {
    if (m.viewIds.empty() || findView(m.viewIds.front())) return; // already here (our own, or a replay)
    createCopy(m.templateName, Vec3{m.position.x, m.position.y, m.position.z},
               Quat{m.rotation.x, m.rotation.y, m.rotation.z, m.rotation.w}, m.viewIds, m.owner);
}

void RoomClient::deliverDestroyed(const net::ev::Destroyed& m) {
    if (NetworkView* v = findView(m.viewId)) v->gameObject().scene().destroy(&v->gameObject());
}

// ---- streams ----

void RoomClient::serializeViews() {
    if (!inRoom() || serializationRate <= 0) return;
    double now = world_.time().unscaledTime;
    if (now < nextSerialize_) return;
    nextSerialize_ = now + 1.0 / serializationRate;
    for (auto& [id, ref] : views_) {
        NetworkView* v = ref.get();
        if (!v || !v->isMine() || v->observed.empty() || !v->gameObject().activeInHierarchy()) continue;
        NetStream s(true);
        for (auto& c : v->observed)
            if (auto* obs = dynamic_cast<StreamObserver*>(c.get())) obs->onSerialize(s, true);
        if (s.count() == 0) continue;
        net::WireWriter w;
        net::ArgList list;
        for (const Value& val : s.values()) list.push_back(toArg(val, *this));
        w.args(list);
        if (w.ok()) session_->writeStream(id, w.buffer());
    }
}

void RoomClient::deliverStream(const net::ev::StreamData& m) {
    NetworkView* v = findView(m.viewId);
    if (!v || m.sender != v->ownerActor()) return; // only the controlling client streams a view
    net::WireReader r(m.data);
    net::ArgList list;
    r.args(list);
    if (!r.ok() || !r.atEnd()) {
        Log::once(LogLevel::Warning, "stream-bad", "a malformed stream arrived; dropped");
        return;
    }
    NetStream s(false);
    for (const net::Arg& a : list) s.values().push_back(toValue(a, *this));
    for (auto& c : v->observed)
        if (auto* obs = dynamic_cast<StreamObserver*>(c.get())) obs->onSerialize(s, false);
}

// ---- scenes ----

bool RoomClient::loadLevel(int buildIndex) {
    if (!inRoom()) return world_.loadScene(buildIndex);
    if (!isMasterClient()) {
        Log::warning("only the master client loads the room's scene");
        return false;
    }
    const SceneEntry* e = BuildList::at(buildIndex);
    if (!e) return world_.loadScene(buildIndex); // logs the missing index
    session_->loadScene(net::SceneRef{buildIndex, e->name});
    return world_.loadScene(buildIndex);
}

// ---- the frame ----

template <class F>
void RoomClient::notify(F&& f) {
    std::vector<Ref<Component>> targets;
    for (GameObject* o : world_.scene().objects()) {
        if (!o->activeInHierarchy() || o->isDestroyed()) continue;
        for (auto& c : o->components())
            if (dynamic_cast<RoomCallbacks*>(c.get())) targets.emplace_back(c.get());
    }
    for (auto& r : targets)
        if (Component* c = r.get()) {
            try {
                f(*dynamic_cast<RoomCallbacks*>(c));
            } catch (const std::exception& ex) {
                Log::error(std::string("room callback failed: ") + ex.what());
            }
        }
}

bool RoomClient::deliverRoomEvent(Event& e) {
    if (auto* m = std::get_if<net::ev::MessageReceived>(&e)) deliverMessage(*m);
    else if (auto* i = std::get_if<net::ev::Instantiated>(&e)) deliverInstantiated(*i);
    else if (auto* d = std::get_if<net::ev::Destroyed>(&e)) deliverDestroyed(*d);
    else if (auto* s = std::get_if<net::ev::StreamData>(&e)) deliverStream(*s);
    else return false;
    return true;
}

void RoomClient::handle(Event& e) {
    namespace ev = net::ev;
    const bool roomTraffic = std::holds_alternative<ev::MessageReceived>(e) || std::holds_alternative<ev::Instantiated>(e) ||
                             std::holds_alternative<ev::Destroyed>(e) || std::holds_alternative<ev::StreamData>(e);
    if (roomTraffic) {
        if (holding_ || world_.sceneLoadPending()) {
            // Streams are superseded by the next one; everything else waits for the new scene.
            if (!std::holds_alternative<ev::StreamData>(e)) held_.push_back(std::move(e));
            holding_ = true;
            return;
        }
        deliverRoomEvent(e);
        return;
    }
    std::visit(
        [&](auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, ev::Connected>) {
                notify([](RoomCallbacks& c) { c.onConnectedToMaster(); });
            } else if constexpr (std::is_same_v<T, ev::Disconnected>) {
                views_.clear();
                held_.clear();
                holding_ = false;
                notify([&](RoomCallbacks& c) { c.onDisconnected(x.cause); });
            } else if constexpr (std::is_same_v<T, ev::JoinedLobby>) {
                notify([](RoomCallbacks& c) { c.onJoinedLobby(); });
            } else if constexpr (std::is_same_v<T, ev::RoomList>) {
                notify([&](RoomCallbacks& c) { c.onRoomListUpdate(x.rooms); });
            } else if constexpr (std::is_same_v<T, ev::RoomListFailed>) {
                notify([&](RoomCallbacks& c) { c.onRoomListFailed(static_cast<int>(x.code), x.message); });
            } else if constexpr (std::is_same_v<T, ev::CreatedRoom>) {
                notify([](RoomCallbacks& c) { c.onCreatedRoom(); });
            } else if constexpr (std::is_same_v<T, ev::CreateFailed>) {
                notify([&](RoomCallbacks& c) { c.onCreateRoomFailed(static_cast<int>(x.code), x.message); });
            } else if constexpr (std::is_same_v<T, ev::JoinedRoom>) {
                // Scene views of the current scene belong to the room now.
                const net::SceneRef& scene = x.room.scene;
                bool load = automaticallySyncScene && !isMasterClient() && scene.index >= 0 &&
                            scene.index != world_.scene().buildIndex();
                if (load) world_.loadScene(scene.index);
                notify([](RoomCallbacks& c) { c.onJoinedRoom(); });
                for (auto& cached : x.cached) {
                    Event ce = std::visit([](auto& v) -> Event { return Event(std::move(v)); }, cached);
                    handle(ce);
                }
            } else if constexpr (std::is_same_v<T, ev::JoinFailed>) {
                notify([&](RoomCallbacks& c) { c.onJoinRoomFailed(static_cast<int>(x.code), x.message); });
            } else if constexpr (std::is_same_v<T, ev::JoinRandomFailed>) {
                notify([&](RoomCallbacks& c) { c.onJoinRandomFailed(static_cast<int>(x.code), x.message); });
            } else if constexpr (std::is_same_v<T, ev::LeftRoom>) {
                held_.clear();
                holding_ = false;
                notify([](RoomCallbacks& c) { c.onLeftRoom(); });
            } else if constexpr (std::is_same_v<T, ev::PlayerEntered>) {
                NetPlayer p = toPlayer(x.player);
                notify([&](RoomCallbacks& c) { c.onPlayerEnteredRoom(p); });
            } else if constexpr (std::is_same_v<T, ev::PlayerLeft>) {
                NetPlayer p = toPlayer(x.player);
                p.actorNumber = x.actor;
                notify([&](RoomCallbacks& c) { c.onPlayerLeftRoom(p); });
            } else if constexpr (std::is_same_v<T, ev::MasterSwitched>) {
                NetPlayer p = player(x.newMaster).value_or(NetPlayer{});
                notify([&](RoomCallbacks& c) { c.onMasterClientSwitched(p); });
            } else if constexpr (std::is_same_v<T, ev::RoomPropsChanged>) {
                notify([&](RoomCallbacks& c) { c.onRoomPropertiesUpdate(x.keys); });
            } else if constexpr (std::is_same_v<T, ev::PlayerPropsChanged>) {
                NetPlayer p = player(x.actor).value_or(NetPlayer{});
                notify([&](RoomCallbacks& c) { c.onPlayerPropertiesUpdate(p, x.keys); });
            } else if constexpr (std::is_same_v<T, ev::SceneLoadRequested>) {
                if (automaticallySyncScene && x.scene.index >= 0) world_.loadScene(x.scene.index);
                else if (automaticallySyncScene && !x.scene.name.empty()) world_.loadScene(x.scene.name);
            } else if constexpr (std::is_same_v<T, ev::FriendsList>) {
                notify([&](RoomCallbacks& c) { c.onFriendListUpdate(x.friends); });
            } else if constexpr (std::is_same_v<T, ev::Pong>) {
                pingMs_ = static_cast<int>(x.roundTripMs + 0.5);
            } else if constexpr (std::is_same_v<T, ev::RequestFailed>) {
                std::string what = net::messageName(x.request);
                Log::warning("the room service refused " + what + ": " + x.message);
                notify([&](RoomCallbacks& c) { c.onRequestFailed(what, static_cast<int>(x.code), x.message); });
            }
        },
        e);
}

void RoomClient::flushHeld() {
    if (world_.sceneLoadPending()) return;
    holding_ = false;
    while (!held_.empty() && !world_.sceneLoadPending()) {
        Event e = std::move(held_.front());
        held_.pop_front();
        deliverRoomEvent(e);
    }
    if (!held_.empty()) holding_ = true;
}

void RoomClient::beginFrame() {
    if (!session_) return;
    flushHeld();
    session_->service();
    scratch_.clear();
    session_->poll(scratch_);
    for (auto& e : scratch_) handle(e);
    scratch_.clear();
    if (session_->connected()) {
        double now = world_.time().unscaledTime;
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
    // Views of the old scene are gone; the new scene's register as they wake.
    for (auto it = views_.begin(); it != views_.end();)
        it = it->second ? std::next(it) : views_.erase(it);
}

// ---- NetworkView ----

void NetworkView::awake() {
    if (observed.empty())
        for (auto& c : gameObject().components())
            if (dynamic_cast<StreamObserver*>(c.get())) observed.emplace_back(c.get());
    RoomClient::of(world()).registerView(*this);
    registered_ = true;
}

void NetworkView::onDestroy() {
    if (registered_) RoomClient::of(world()).unregisterView(*this);
    registered_ = false;
}

int NetworkView::ownerActor() const {
    if (ownerFollowsCarrier)
        for (const Transform* t = transform().parent(); t; t = t->parent())
            for (NetworkView* carrier : t->gameObject().getComponents<NetworkView>())
                if (carrier != this) return carrier->ownerActor();
    if (creatorActor != 0) return creatorActor;
    return RoomClient::of(world()).masterActor();
}

bool NetworkView::isMine() const {
    RoomClient& c = RoomClient::of(world());
    if (!c.inRoom()) return true;
    return ownerActor() == c.localActor();
}

void NetworkView::rpc(Name method, RpcTarget target, std::vector<Value> args) {
    RoomClient::of(world()).rpc(*this, method, target, std::move(args));
}

bool NetworkView::senderIsOwner() const {
    RoomClient& c = RoomClient::of(world());
    if (!c.inRoom()) return true;
    int s = c.currentSender();
    if (s == 0) return true; // a direct local call, not a network message
    return s == ownerActor();
}

} // namespace kv
