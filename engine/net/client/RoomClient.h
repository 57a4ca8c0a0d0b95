#pragma once
// The game's client of the room service: one per world, serviced once per frame on the main
// thread (events are delivered at the frame loop's first step). It wraps a RoomSession,
// keeps the scene's network views by id, runs network messages on the components of the view's
// object, creates and removes networked copies of templates, streams observed state, and
// follows the master client's room-wide scene loads: while a load runs, incoming room traffic
// is held and delivered after the new scene has woken.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Quat.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Value.h"
#include "engine/core/Vec3.h"
#include "engine/net/RoomSession.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomCallbacks.h"

namespace kv {

class GameObject;
class World;

namespace net {
class LoopbackHub;
}

struct CreateRoomOptions {
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    net::PropList customProperties;
    std::vector<std::string> lobbyProperties;
    bool publishUserId = false;
    std::string password; // held by the server as a salted hash; never listed
};

class RoomClient : public Subsystem {
public:
    explicit RoomClient(World& world);
    ~RoomClient() override;
    int order() const override { return -100; } // before input

    static RoomClient& of(World& world);
    // The current world's client.
    static RoomClient& current();

    // ---- connection
    bool connect(const std::string& address);      // "127.0.0.1:7777" over UDP
    bool connectLoopback(net::LoopbackHub& hub);    // in-process, for tests
    void disconnect();
    bool isConnected() const;
    bool inLobby() const;
    bool inRoom() const;
    net::RoomSession* session() { return session_.get(); }

    void setNickName(const std::string& name);
    const std::string& nickName() const { return nickName_; }
    void setUserId(const std::string& id);

    // ---- lobby and rooms
    bool joinLobby(const std::string& name, net::LobbyKind kind);
    bool getRoomList(const std::string& sqlFilter);
    const std::vector<net::RoomInfo>& roomList() const;
    bool createRoom(const std::string& name, const CreateRoomOptions& options);
    bool joinRoom(const std::string& name, const std::string& password = {});
    bool joinOrCreateRoom(const std::string& name, const CreateRoomOptions& options);
    bool joinRandomRoom(const net::PropList& expected, int maxPlayers, const std::string& sqlFilter = {});
    bool leaveRoom();
    bool setRoomProperties(const net::PropList& props);
    bool setLocalPlayerProperties(const net::PropList& props);
    bool setRoomOpen(bool open);
    bool setRoomVisible(bool visible);
    bool kick(int actorNumber);
    bool findFriends(const std::vector<std::string>& userIds);

    // ---- the room
    std::string roomName() const;
    int roomMaxPlayers() const;
    int roomPlayerCount() const;
    const net::PropList* roomProperties() const;
    std::vector<NetPlayer> playerList() const;
    std::optional<NetPlayer> player(int actorNumber) const;
    NetPlayer localPlayer() const;
    int localActor() const;
    int masterActor() const;
    bool isMasterClient() const;
    // Round trip in milliseconds, from the last ping (pinged every two seconds).
    int ping() const { return pingMs_; }

    // ---- networked objects
    // Online: creates the template here and announces it, so every client of the room (and
    // later joiners) create their copy; offline: a plain local creation. Only registered
    // templates can be created.
    GameObject* instantiate(const std::string& templateName, const Vec3& position, const Quat& rotation,
                            const std::vector<Value>& data = {});
    // The same from the template's pool (Scene::instantiatePooled): the template is pooled in
    // this scene from now on, and every client whose scene pools it too takes its copy from
    // its own pool (the message is the same; a removal returns each copy to its pool, and a
    // copy back from the pool carries the new creation's ids and data, nothing of its last
    // use).
    GameObject* instantiatePooled(const std::string& templateName, const Vec3& position, const Quat& rotation,
                                  const std::vector<Value>& data = {});
    // A room object: made by the master client alone (elsewhere nothing is made), it belongs to
    // the room rather than to its maker. It stays when the maker leaves, the master client of
    // the moment controls it (streams, removal, the owner's checks), later joiners get it, and
    // it goes when the room loads another scene. Offline, a plain local creation.
    GameObject* instantiateRoomObject(const std::string& templateName, const Vec3& position, const Quat& rotation,
                                      const std::vector<Value>& data = {});
    // Removes a networked object everywhere (honoured from its owner or the master client);
    // offline, or for an object without a view, a plain local removal. The room takes the
    // removal of a scene object from the master client alone, so another client that owns one
    // (a part of a vehicle it drives) asks the master client, which removes it for the room
    // (later joiners included) once it sees the request came from the owner.
    void destroy(GameObject* obj);
    NetworkView* findView(int viewId) const;

    // ---- scenes
    // The master client's room-wide load; offline (not in a room) a plain local load.
    bool loadLevel(int buildIndex);
    // The scene now running came from this client's own room-wide load: it started this
    // battle for the room, rather than following another's load, joining one under way or
    // loading on its own.
    bool startedThisScene() const { return startedScene_; }
    bool automaticallySyncScene = true;
    float sendRate = 20;
    float serializationRate = 20;

    // ---- the message being delivered (valid inside a network operation)
    // The sending actor: the server's stamp, or this client for its own messages to All.
    // 0 when no network message is being delivered.
    int currentSender() const { return sender_; }
    bool senderIsMaster() const { return sender_ != 0 && sender_ == masterActor(); }
    const NetworkView* currentView() const { return currentView_; }

    // ---- used by NetworkView
    void rpc(NetworkView& view, Name method, RpcTarget target, std::vector<Value> args);
    void registerView(NetworkView& view);
    void unregisterView(NetworkView& view);

    // Frame hooks.
    void beginFrame() override;
    void endFrame() override;
    void sceneLoaded() override;

private:
    using Event = net::SessionEvent;
    void attachSession(std::unique_ptr<net::Transport> transport);
    // Room traffic (messages, creations, removals, streams) is held while a scene load runs;
    // everything else is delivered at once.
    static bool isRoomTraffic(const Event& e);
    void handle(Event& e);
    void deliver(Event& e);
    void on(net::ev::Connected& e);
    void on(net::ev::Disconnected& e);
    void on(net::ev::JoinedLobby& e);
    void on(net::ev::LeftLobby& e);
    void on(net::ev::AppStats& e);
    void on(net::ev::RoomList& e);
    void on(net::ev::RoomListFailed& e);
    void on(net::ev::CreatedRoom& e);
    void on(net::ev::CreateFailed& e);
    void on(net::ev::JoinedRoom& e);
    void on(net::ev::JoinFailed& e);
    void on(net::ev::JoinRandomFailed& e);
    void on(net::ev::LeftRoom& e);
    void on(net::ev::PlayerEntered& e);
    void on(net::ev::PlayerLeft& e);
    void on(net::ev::MasterSwitched& e);
    void on(net::ev::RoomPropsChanged& e);
    void on(net::ev::PlayerPropsChanged& e);
    void on(net::ev::RoomFlagsChanged& e);
    void on(net::ev::SceneLoadRequested& e);
    void on(net::ev::FriendsList& e);
    void on(net::ev::Pong& e);
    void on(net::ev::RequestFailed& e);
    void on(net::ev::Resumed& e);
    void on(net::ev::MessageReceived& e) { deliverMessage(e); }
    void on(net::ev::Instantiated& e) { deliverInstantiated(e); }
    void on(net::ev::Destroyed& e) { deliverDestroyed(e); }
    void on(net::ev::StreamData& e) { deliverStream(e); }
    void deliverMessage(const net::ev::MessageReceived& m);
    void deliverInstantiated(const net::ev::Instantiated& m);
    void deliverDestroyed(const net::ev::Destroyed& m);
    void deliverStream(const net::ev::StreamData& m);
    void runLocal(NetworkView& view, Name method, const std::vector<Value>& args, int sender);
    // The message a scene object's owner sends the master client to have it removed.
    static constexpr const char* kRemoveForOwner = "RemoveForOwner";
    void removeForOwner(NetworkView& view, int sender);
    void flushHeld();
    void serializeViews();
    NetPlayer toPlayer(const net::PlayerInfo& p) const;
    template <class F>
    void notify(F&& f);
    GameObject* create(const std::string& templateName, const Vec3& pos, const Quat& rot, const std::vector<Value>& data,
                       bool pooled, bool roomObject);
    GameObject* createCopy(const std::string& templateName, const Vec3& pos, const Quat& rot,
                           const std::vector<std::int32_t>& ids, int creator, bool roomObject,
                           std::vector<Value> data = {});

    World& world_;
    std::unique_ptr<net::RoomSession> session_;
    net::LoopbackHub* hub_ = nullptr;
    std::string nickName_;
    std::map<int, Ref<NetworkView>> views_;
    std::deque<Event> held_;
    bool holding_ = false;
    int sender_ = 0;
    const NetworkView* currentView_ = nullptr;
    bool ownLoadPending_ = false, startedScene_ = false;
    int pingMs_ = 0;
    double nextPing_ = 0;
    double nextSerialize_ = 0;
    std::vector<Event> scratch_;
};

} // namespace kv
