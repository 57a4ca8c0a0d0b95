/*
 * Runs one scripted online client from command line to exit code. runBot parses the options and
 * the script, loads a scene whose listener and probe print JSON lines as callbacks fire, then
 * steps the world at a fixed rate: it asks for a room once connected and works through the script
 * while in that room. Components and loop share globals for the output stream, the first failure,
 * quitting and stopping. Scenes must be registered before the script is parsed, because load steps
 * are checked against them. However the loop ends, a short disconnect phase follows.
 */
#include "app/Bot.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <iostream>
#include <limits>
#include <sstream>
#include <thread>

#include "app/Json.h"
#include "engine/core/BuildList.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/net/protocol/Limits.h"
#include "engine/net/protocol/TextRules.h"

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
    // Holds the last printed value, so a repeated one prints nothing: received 0, 5, 5, 7 gives
    // lines for 5 and 7. The initial 0 means a first received 0 is silent too.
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
        // What arrives is the probe's state: a client that becomes master streams it on.
        streamValue = v;
        if (v != lastSeen) {
            lastSeen = v;
            emit(JsonLine().field("event", "stream").field("value", v));
        }
    }
};
// The name registered here is the one the script's send step passes to rpc, so the two strings
// must stay equal.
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

// What ends the bot early: the first failure the room service reports.
std::string g_failure;
bool g_quitting = false;
// Keeps the first text and drops later ones, so a join failure followed by a disconnect in the
// same frame still reports the join. Nothing stops here: the main loop tests the text once
// world.frame has returned.
void failWith(const std::string& line) {
    if (g_failure.empty()) g_failure = line;
}

// Prints the room events.
class BotListener : public Component, public RoomCallbacks {
public:
    void start() override { emit(JsonLine().field("event", "scene").field("index", world().scene().buildIndex())); }
    void onConnectedToMaster() override { emit(JsonLine().field("event", "connected")); }
    void onDisconnected(const std::string& cause) override {
        emit(JsonLine().field("event", "disconnected").field("cause", cause));
        if (!g_quitting) failWith(cause == "connect failed" ? "connect failed" : "disconnected: " + cause);
    }
    void onJoinedRoom() override {
        RoomClient& c = RoomClient::of(world());
        std::string players = "[";
        for (auto& p : c.playerList()) {
            // The opening bracket already counts as one character, so commas start with the second
            // number: actors 1 and 3 give [1,3], no players give []. The text is JSON by then and
            // goes in through raw.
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
        failWith("create failed: " + m);
    }
    void onJoinRoomFailed(int code, const std::string& m) override {
        emit(JsonLine().field("event", "join-failed").field("code", code).field("message", m));
        failWith("join failed: " + m);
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
    // The main loop finds the probe again by this view number and by the object name, so changing
    // either here breaks the send or the stream step.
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

// Fills o as it goes, so on false it may be partly changed, and error holds the reason. Names and
// password are checked after the loop, which covers the defaults too and lets the last repeat win:
// --room a --room b gives b.
bool parseArgs(const std::vector<std::string>& args, BotOptions& o, std::string& error) {
    // An option with a value needs an entry here and a branch below. The last branch has no name
    // test: whatever passes this list and matches no earlier branch is read as --max-players.
    static const char* valued[] = {"--server", "--room", "--nick", "--script", "--password", "--seconds", "--max-players"};
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--create" || a == "--join" || a == "--join-or-create") {
            o.mode = a.substr(2);
            continue;
        }
        bool known = false;
        for (const char* k : valued) known |= a == k;
        if (!known) {
            error = "unknown option '" + a + "'";
            return false;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return false;
        }
        // The next argument is taken as the value whatever it looks like, so --nick --join sets
        // the nickname to --join and leaves the mode alone.
        const std::string& v = args[++i];
        if (a == "--server") o.server = v;
        else if (a == "--room") o.room = v;
        else if (a == "--nick") o.nick = v;
        else if (a == "--script") o.script = v;
        else if (a == "--password") o.password = v;
        else if (a == "--seconds") {
            if (!parseNumber(v, 0.001, 86400, o.seconds)) {
                error = "--seconds takes a number of seconds from 0.001 to 86400, not '" + v + "'";
                return false;
            }
        } else if (!parseWhole(v, 1, static_cast<int>(net::limits::MaxPlayersPerRoom), o.maxPlayers)) {
            error = "--max-players takes a whole number from 1 to " + std::to_string(net::limits::MaxPlayersPerRoom) +
                    ", not '" + v + "'";
            return false;
        }
    }
    if (!net::isPlainText(o.nick, net::limits::MaxNickname)) {
        error = "--nick takes at most " + std::to_string(net::limits::MaxNickname) +
                " bytes of text without control characters";
        return false;
    }
    if (o.room.empty() || !net::isPlainText(o.room, net::limits::MaxRoomName)) {
        error = "--room takes a name of 1 to " + std::to_string(net::limits::MaxRoomName) +
                " bytes without control characters";
        return false;
    }
    if (o.password.size() > net::limits::MaxPassword) {
        error = "--password takes at most " + std::to_string(net::limits::MaxPassword) + " bytes";
        return false;
    }
    return true;
}

// One script step, its argument already checked.
struct Step {
    std::string verb;
    double number = 0;  // wait: seconds; wait-players, send, load, stream: the whole number
};

// Splits at semicolons, then at white space into a verb and at most one value: "wait 2;;send 5"
// gives two steps, the empty piece being skipped. An empty result is no sign of failure, since an
// empty script gives one too; callers must test error.
std::vector<Step> parseScript(const std::string& script, std::string& error) {
    std::vector<Step> steps;
    std::stringstream ss(script);
    std::string part;
    while (std::getline(ss, part, ';')) {
        std::stringstream ps(part);
        Step s;
        std::string arg, extra;
        ps >> s.verb >> arg >> extra;
        if (s.verb.empty()) continue;
        // Sets the message and hands back an empty list, so returning bad(...) throws away the
        // steps parsed before it and no part of a faulty script runs.
        auto bad = [&](const std::string& what) {
            error = "script step '" + s.verb + (arg.empty() ? "" : " " + arg) + "': " + what;
            return std::vector<Step>{};
        };
        if (!extra.empty()) return bad("takes at most one value");
        int whole = 0;
        if (s.verb == "wait") {
            if (!parseNumber(arg, 0, 86400, s.number)) return bad("takes a number of seconds from 0 to 86400");
        } else if (s.verb == "wait-players") {
            if (!parseWhole(arg, 1, static_cast<int>(net::limits::MaxPlayersPerRoom), whole))
                return bad("takes a whole number of players from 1 to " + std::to_string(net::limits::MaxPlayersPerRoom));
            s.number = whole;
        } else if (s.verb == "send" || s.verb == "stream") {
            if (!parseWhole(arg, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), whole))
                return bad("takes a whole number");
            s.number = whole;
        } else if (s.verb == "load") {
            if (!parseWhole(arg, 0, std::numeric_limits<int>::max(), whole) || !BuildList::at(whole))
                return bad("takes the build index of a bot scene (" + std::to_string(kBotSceneA) + " or " +
                           std::to_string(kBotSceneB) + ")");
            s.number = whole;
        } else if (s.verb == "create" || s.verb == "destroy" || s.verb == "leave" || s.verb == "quit") {
            if (!arg.empty()) return bad("takes no value");
        } else {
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

// Both indices share one builder, so a load step yields the same probe and listener under another
// index. In the template the view is added before the crate component, whose callbacks look it up.
void registerBotScenes() {
    BuildList::set(kBotSceneA, "bot room A", botScene);
    BuildList::set(kBotSceneB, "bot room B", botScene);
    Templates::add("bot-crate", [](GameObject& root) {
        root.addComponent<NetworkView>();
        root.addComponent<BotCrate>();
    });
}

// Returns 2 for a bad option or script, 1 when connecting or a room operation fails or the link
// drops, and 0 otherwise. Running out of --seconds, a signal and the quit step count as a normal
// end.
int runBot(const std::vector<std::string>& args, std::ostream& out) {
    g_out = &out;
    BotOptions o;
    std::string error;
    if (!parseArgs(args, o, error)) {
        std::cerr << "korvane bot: " << error << '\n';
        return 2;
    }
    registerBotScenes();
    std::vector<Step> steps = parseScript(o.script, error);
    if (!error.empty()) {
        std::cerr << "korvane bot: " << error << '\n';
        return 2;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
    g_failure.clear();
    g_quitting = false;

    World world;
    WorldScope scope(world);
    world.loadSceneNow(kBotSceneA);
    RoomClient& client = RoomClient::of(world);
    client.setNickName(o.nick);
    if (!client.connect(o.server)) {
        std::cerr << "korvane bot: cannot connect to '" << o.server << "'\n";
        return 1;
    }

    // The world advances by this fixed step however long a frame really took. The steady clock
    // serves pacing and the --seconds limit, while script waits compare the world's own unscaled
    // time.
    const float dt = 1.0f / 60.0f;
    const auto start = std::chrono::steady_clock::now();
    auto nextFrame = start;
    bool requested = false;
    std::size_t step = 0;
    double waitUntil = 0;
    std::vector<Ref<GameObject>> created;
    while (!g_stop) {
        double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed > o.seconds) break;
        world.frame(dt);
        if (!g_failure.empty()) break;

        // The flag limits the bot to one room request per run. Without it the request could go out
        // again in the frames before the answer arrives, and again after a leave step.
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
        // Steps that finish at once run back to back in a single frame. The loop pauses while the
        // client is outside a room, a wait is running or a scene load is pending, and resumes at
        // the same step in a later frame.
        while (client.inRoom() && step < steps.size() && now >= waitUntil && !world.sceneLoadPending()) {
            const Step& s = steps[step];
            if (s.verb == "wait") {
                // The index moves on before the break, so the wait is not read twice: at 4.0 s a
                // wait of 2 holds the next step until the first frame at or after 6.0 s. A wait
                // prints no step event.
                waitUntil = now + s.number;
                ++step;
                break;
            }
            if (s.verb == "wait-players") {
                // Breaks without advancing, so the count is tested again next frame; more players
                // than asked for also pass.
                if (client.roomPlayerCount() < static_cast<int>(s.number)) break;
            } else if (s.verb == "send") {
                if (NetworkView* v = client.findView(7)) v->rpc("Post", RpcTarget::All, {static_cast<int>(s.number)});
            } else if (s.verb == "load") {
                if (!client.loadLevel(static_cast<int>(s.number))) failWith("load " + std::to_string(static_cast<int>(s.number)) + " failed");
            } else if (s.verb == "create") {
                // Crates are kept in order of creation and destroy takes the newest: create,
                // create, destroy removes the second. With none left, destroy does nothing and
                // still counts as done.
                created.emplace_back(client.instantiate("bot-crate", Vec3{0, 1, 0}, Quat::identity()));
            } else if (s.verb == "destroy") {
                if (!created.empty()) {
                    client.destroy(created.back().get());
                    created.pop_back();
                }
            } else if (s.verb == "stream") {
                if (GameObject* p = world.scene().find("probe")) p->getComponent<BotProbe>()->streamValue = static_cast<int>(s.number);
            } else if (s.verb == "leave") {
                client.leaveRoom();
            } else if (s.verb == "quit") {
                g_stop = 1;
            }
            ++step;
            emit(JsonLine().field("event", "step").field("done", s.verb));
            if (s.verb == "load") break; // the rest runs in the new scene
        }
        // The deadline advances from the last deadline, not from the current time, so a late frame
        // shortens the next sleep and the average rate holds.
        nextFrame += std::chrono::microseconds(16667);
        std::this_thread::sleep_until(nextFrame);
    }
    // Whatever was sent goes out before the goodbye: the link closes once it is delivered.
    g_quitting = true;
    client.disconnect();
    // Bounded at 120 passes of at least 5 ms, about 0.6 s, so a link that does not close cannot
    // hang the exit.
    for (int i = 0; i < 120 && client.session() && client.session()->state() != net::RoomSession::State::Disconnected; ++i) {
        world.frame(dt);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    world.frame(dt);
    if (!g_failure.empty()) {
        std::cerr << "korvane bot: " << g_failure << '\n';
        emit(JsonLine().field("event", "failed").field("reason", g_failure));
        return 1;
    }
    emit(JsonLine().field("event", "done"));
    return 0;
}

} // namespace kv::app
