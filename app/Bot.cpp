#include "app/Bot.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/Json.h"
#include "engine/core/BuildList.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"

namespace kv::app {

namespace {

std::ostream* g_out = &std::cout;

void emit(const JsonLine& line) { *g_out << line.str() << '\n' << std::flush; }

// The scene's networked probe: a network operation that prints what arrives, and a streamed
// number written by its owner (the master client).
class BotProbe : public Component, public StreamObserver {
    KV_OPERATIONS(BotProbe)
public:
    int streamValue = 0;
    int lastSeen = 0;
    void Post(int v) {
        emit(JsonLine().field("event", "message").field("name", "Post").field("value", v)
                 .field("sender", RoomClient::of(world()).currentSender())
                 .field("scene", world().scene().buildIndex()));
    }
    void onSerialize(NetStream& s, bool writing) override {
        if (writing) {
            s.send(streamValue);
            return;
        }
        int v = s.receive().as<int>().value_or(0);
        if (v != lastSeen) {
            lastSeen = v;
            emit(JsonLine().field("event", "stream").field("value", v));
        }
    }
};
void BotProbe::describe(Operations<BotProbe>& ops) { ops.network("Post", &BotProbe::Post); }

// A networked object the bot creates and removes.
class BotCrate : public Component {
public:
    void awake() override {
        auto* v = getComponent<NetworkView>();
        emit(JsonLine().field("event", "created").field("view", v ? v->viewId : 0).field("mine", v && v->isMine()));
    }
    void onDestroy() override {
        auto* v = getComponent<NetworkView>();
        emit(JsonLine().field("event", "destroyed").field("view", v ? v->viewId : 0));
    }
};

// Prints the room events.
class BotListener : public Component, public RoomCallbacks {
public:
    void start() override { emit(JsonLine().field("event", "scene").field("index", world().scene().buildIndex())); }
    void onConnectedToMaster() override { emit(JsonLine().field("event", "connected")); }
    void onDisconnected(const std::string& cause) override {
        emit(JsonLine().field("event", "disconnected").field("cause", cause));
    }
    void onJoinedRoom() override {
        RoomClient& c = RoomClient::of(world());
        std::string players = "[";
        for (auto& p : c.playerList()) {
            if (players.size() > 1) players += ',';
            players += std::to_string(p.actorNumber);
        }
        players += "]";
        emit(JsonLine().field("event", "joined").field("room", c.roomName()).field("actor", c.localActor())
                 .field("master", c.masterActor()).raw("players", players));
    }
    void onCreatedRoom() override { emit(JsonLine().field("event", "created-room")); }
    void onCreateRoomFailed(int code, const std::string& m) override {
        emit(JsonLine().field("event", "create-failed").field("code", code).field("message", m));
    }
    void onJoinRoomFailed(int code, const std::string& m) override {
        emit(JsonLine().field("event", "join-failed").field("code", code).field("message", m));
    }
    void onPlayerEnteredRoom(const NetPlayer& p) override {
        emit(JsonLine().field("event", "player-entered").field("actor", p.actorNumber).field("nick", p.nickName));
    }
    void onPlayerLeftRoom(const NetPlayer& p) override {
        emit(JsonLine().field("event", "player-left").field("actor", p.actorNumber));
    }
    void onMasterClientSwitched(const NetPlayer& p) override {
        emit(JsonLine().field("event", "master").field("actor", p.actorNumber)
                 .field("me", p.actorNumber == RoomClient::of(world()).localActor()));
    }
    void onLeftRoom() override { emit(JsonLine().field("event", "left")); }
};

void botScene(Scene& s) {
    GameObject& probe = s.createObject("probe");
    probe.addComponent<BotProbe>();
    probe.addComponent<NetworkView>()->viewId = 7;
    s.createObject("listener").addComponent<BotListener>();
}

struct BotOptions {
    std::string server = "127.0.0.1:7777";
    std::string room = "bots";
    std::string mode = "join-or-create";
    std::string nick = "bot";
    std::string script;
    std::string password;
    double seconds = 30;
    int maxPlayers = 8;
};

bool parseArgs(const std::vector<std::string>& args, BotOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--create" || a == "--join" || a == "--join-or-create") {
            o.mode = a.substr(2);
            continue;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        const std::string& v = args[++i];
        if (a == "--server") o.server = v;
        else if (a == "--room") o.room = v;
        else if (a == "--nick") o.nick = v;
        else if (a == "--script") o.script = v;
        else if (a == "--password") o.password = v;
        else if (a == "--seconds" || a == "--max-players") {
            double n = 0;
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (ec != std::errc() || p != v.data() + v.size() || !(n > 0) || n > 86400) {
                error = a + " takes a positive number, not '" + v + "'";
                return false;
            }
            if (a == "--seconds") o.seconds = n;
            else o.maxPlayers = static_cast<int>(n);
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    return true;
}

struct Step {
    std::string verb;
    std::string arg;
};

std::vector<Step> parseScript(const std::string& script, std::string& error) {
    std::vector<Step> steps;
    std::stringstream ss(script);
    std::string part;
    while (std::getline(ss, part, ';')) {
        std::stringstream ps(part);
        Step s;
        ps >> s.verb;
        std::getline(ps, s.arg);
        while (!s.arg.empty() && s.arg.front() == ' ') s.arg.erase(s.arg.begin());
        if (s.verb.empty()) continue;
        static const char* verbs[] = {"wait", "wait-players", "send", "load", "create", "destroy", "stream", "leave", "quit"};
        bool known = false;
        for (const char* v : verbs) known |= s.verb == v;
        if (!known) {
            error = "unknown script step '" + s.verb + "'";
            return {};
        }
        steps.push_back(s);
    }
    return steps;
}

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

} // namespace

void registerBotScenes() {
    BuildList::set(kBotSceneA, "bot room A", botScene);
    BuildList::set(kBotSceneB, "bot room B", botScene);
    Templates::add("bot-crate", [](GameObject& root) {
        root.addComponent<NetworkView>();
        root.addComponent<BotCrate>();
    });
}

int runBot(const std::vector<std::string>& args, std::ostream& out) {
    g_out = &out;
    BotOptions o;
    std::string error;
    if (!parseArgs(args, o, error)) {
        std::cerr << "korvane bot: " << error << '\n';
        return 2;
    }
    std::vector<Step> steps = parseScript(o.script, error);
    if (!error.empty()) {
        std::cerr << "korvane bot: " << error << '\n';
        return 2;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    registerBotScenes();

    World world;
    WorldScope scope(world);
    world.loadSceneNow(kBotSceneA);
    RoomClient& client = RoomClient::of(world);
    client.setNickName(o.nick);
    if (!client.connect(o.server)) {
        std::cerr << "korvane bot: cannot connect to '" << o.server << "'\n";
        return 1;
    }

    const float dt = 1.0f / 60.0f;
    const auto start = std::chrono::steady_clock::now();
    auto nextFrame = start;
    bool requested = false;
    std::size_t step = 0;
    double waitUntil = 0;
    std::vector<Ref<GameObject>> created;
    int exitCode = 0;
    while (!g_stop) {
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > o.seconds) break;
        world.frame(dt);

        if (client.isConnected() && !requested) {
            requested = true;
            CreateRoomOptions ro;
            ro.maxPlayers = o.maxPlayers;
            ro.password = o.password;
            if (o.mode == "create") client.createRoom(o.room, ro);
            else if (o.mode == "join") client.joinRoom(o.room, o.password);
            else client.joinOrCreateRoom(o.room, ro);
        }
        // The script runs once in the room, one step at a time.
        double now = world.time().unscaledTime;
        while (client.inRoom() && step < steps.size() && now >= waitUntil && !world.sceneLoadPending()) {
            const Step& s = steps[step];
            if (s.verb == "wait") {
                waitUntil = now + std::atof(s.arg.c_str());
                ++step;
                break;
            }
            if (s.verb == "wait-players") {
                if (client.roomPlayerCount() < std::atoi(s.arg.c_str())) break;
            } else if (s.verb == "send") {
                if (NetworkView* v = client.findView(7)) v->rpc("Post", RpcTarget::All, {std::atoi(s.arg.c_str())});
            } else if (s.verb == "load") {
                client.loadLevel(std::atoi(s.arg.c_str()));
            } else if (s.verb == "create") {
                created.emplace_back(client.instantiate("bot-crate", Vec3{0, 1, 0}, Quat::identity()));
            } else if (s.verb == "destroy") {
                if (!created.empty()) {
                    client.destroy(created.back().get());
                    created.pop_back();
                }
            } else if (s.verb == "stream") {
                if (GameObject* p = world.scene().find("probe")) p->getComponent<BotProbe>()->streamValue = std::atoi(s.arg.c_str());
            } else if (s.verb == "leave") {
                client.leaveRoom();
            } else if (s.verb == "quit") {
                g_stop = 1;
            }
            ++step;
            emit(JsonLine().field("event", "step").field("done", s.verb));
            if (s.verb == "load") break; // the rest runs in the new scene
        }
        nextFrame += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(nextFrame);
    }
    client.disconnect();
    for (int i = 0; i < 10; ++i) world.frame(dt);
    emit(JsonLine().field("event", "done"));
    return exitCode;
}

} // namespace kv::app
