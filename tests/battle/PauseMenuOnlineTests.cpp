// Leaving a battle from the pause menu over the real korvane-server on 127.0.0.1: the player who
// leaves goes alone, whether it is the master client or not.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "battle/GameManagerUI.h"
#include "engine/core/World.h"
#include "engine/net/client/RoomClient.h"
#include "engine/settings/Settings.h"
#include "tests/battle/PauseMenuFixture.h"
#include "tests/support/ChildProcess.h"

namespace kv::test {
namespace {

// Plays two clients in one process, each with its own World, against a server run as a child
// process, and repeats the leave once for the room's creator and once for the joiner. Calls that
// connect, create, join or leave are made inside a WorldScope for that client's world. Network
// state moves on only while the worlds are framed, so the test waits for it through runUntil,
// which frames both.
struct Client {
    World world;
    RoomClient& room() { return RoomClient::of(world); }
    void frame() {
        WorldScope scope(world);
        world.frame(1.0f / 60.0f);
    }
};

// Frames both clients (a little real time between frames, for the network) until `done`
// holds or `seconds` of real time passed.
bool runUntil(Client& a, Client& b, const std::function<bool()>& done, double seconds = 10) {
    // The deadline is in real time because the server runs in its own process, whatever the frame
    // count here. The condition is checked after both clients have had a frame, so one that
    // already holds still costs a frame.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        a.frame();
        b.frame();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

TEST(PauseMenuOnline, OverTheRealServerWhoeverLeavesGoesAlone) {
    // Set before the server is launched, since a later change would not reach a process already
    // running.
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    ChildProcess server(KORVANE_SERVER_PATH, {"--port", "0"});
    ASSERT_TRUE(server.running());
    std::string line;
    ASSERT_TRUE(server.readLine(line, 10.0));
    const std::string address = "127.0.0.1:" + line.substr(line.rfind(':') + 1);
    Settings::openInMemory();
    Settings::setString("Offline", "False");
    registerPauseScenes();

    for (int leaver : {0, 1}) {
        SCOPED_TRACE(leaver == 0 ? "the master leaves" : "the other player leaves");
        auto clients = std::make_unique<Client[]>(2);
        Client& a = clients[0];
        Client& b = clients[1];
        for (int i = 0; i < 2; ++i) {
            WorldScope scope(clients[i].world);
            ASSERT_TRUE(clients[i].room().connect(address));
        }
        ASSERT_TRUE(runUntil(a, b, [&] { return a.room().isConnected() && b.room().isConnected(); }));
        // Both rounds use the same server, so the leaver's number keeps the second room's name
        // apart from the first.
        const std::string name = "pause " + std::to_string(::getpid()) + " " + std::to_string(leaver);
        {
            WorldScope scope(a.world);
            CreateRoomOptions o;
            o.maxPlayers = 4;
            ASSERT_TRUE(a.room().createRoom(name, o));
        }
        ASSERT_TRUE(runUntil(a, b, [&] { return a.room().inRoom(); }));
        {
            WorldScope scope(b.world);
            ASSERT_TRUE(b.room().joinRoom(name));
        }
        // Both must have seen two players first; otherwise the later wait for a count of 1 could
        // be met before the join was known.
        ASSERT_TRUE(runUntil(a, b, [&] { return a.room().roomPlayerCount() == 2 && b.room().roomPlayerCount() == 2; }));
        for (int i = 0; i < 2; ++i) {
            WorldScope scope(clients[i].world);
            clients[i].world.loadSceneNow(kPauseMap);
        }
        Client& goes = clients[leaver];
        Client& stays = clients[1 - leaver];
        {
            WorldScope scope(goes.world);
            GameManagerUI& menu = *goes.world.scene().findObjectOfType<GameManagerUI>();
            menu.Pause();
            menu.LeaveRoom();
        }
        ASSERT_TRUE(runUntil(a, b, [&] { return goes.world.scene().buildIndex() == kMenu; }));
        EXPECT_FALSE(goes.room().inRoom()) << "the room is left before the menu loads";
        ASSERT_TRUE(runUntil(a, b, [&] { return stays.room().roomPlayerCount() == 1; }));
        EXPECT_TRUE(stays.room().inRoom());
        EXPECT_EQ(stays.world.scene().buildIndex(), kPauseMap) << "the other plays on";
        for (int i = 0; i < 2; ++i) {
            WorldScope scope(clients[i].world);
            clients[i].room().disconnect();
        }
    }
}

} // namespace
} // namespace kv::test
