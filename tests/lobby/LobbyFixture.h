#pragma once
// Clients in one process, each showing the real main menu, connected to one room server: the
// in-process core through the loopback, or (built with KORVANE_SERVER_PATH) the real
// korvane-server over UDP on 127.0.0.1. They press the menu's buttons and type into its fields
// as a player; the same cases run over both.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Rect.h"
#include "lobby/NetworkManager.h"
#include "tests/support/LoopbackRoom.h"
#include "tests/support/ServerProcess.h"
#include "tests/support/UdpRoom.h"

namespace kv::test {

// The clients' worlds and the server they talk to. Frames run on a fixed step either way; over
// UDP a wait is also bounded in wall seconds, since the server's packets come when they come.
class LobbyNet {
public:
    explicit LobbyNet(int clients);
    ~LobbyNet();

    bool overServer() const { return udp_ != nullptr; }
    ClientWorlds& worlds() { return udp_ ? static_cast<ClientWorlds&>(*udp_) : *loop_; }
    World& world(int i) { return worlds().world(i); }
    RoomClient& client(int i) { return worlds().client(i); }
    int size() { return worlds().size(); }
    template <class F>
    void with(int i, F&& fn) {
        worlds().with(i, fn);
    }
    void step() { worlds().step(); }
    void steps(int n) { worlds().steps(n); }
    // Over the loopback at most `maxFrames` frames; over UDP as many as 20 s of wall time take.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 600);
    // Connects every client straight to the server and puts them in one room (client 0 creates it).
    bool joinAll(const std::string& room) { return worlds().joinAll(room); }
    // Steps until every other client in the room has what client `from` sent so far: a write
    // after it, in the same ordered stream, has reached them. A "nothing happened" check after
    // it holds however slow the network is.
    bool settle(int from);
    // Where a client's NetworkManager connects (the loopback hub, or the server's address).
    void aimNetworkManager();

private:
    std::unique_ptr<ServerProcess> server_;
    std::unique_ptr<LoopbackRoom> loop_;
    std::unique_ptr<UdpRoom> udp_;
    std::int32_t marks_ = 0;
};

class LobbyClients {
public:
    explicit LobbyClients(int clients);
    ~LobbyClients();

    LobbyNet room;

    Scene& scene(int i) { return room.world(i).scene(); }
    NetworkManager& nm(int i);
    // The first object of that name in client i's scene, active or not.
    GameObject* object(int i, const std::string& name);
    // Presses the operable button of that name; false when there is none.
    bool press(int i, const std::string& name);
    // Types into the field of that name, replacing its text.
    bool type(int i, const std::string& field, const std::string& text);
    // The name of the panel client i shows ("" for none).
    std::string openPanel(int i);
    bool visible(int i, const std::string& name);
    // Goes online from the main menu and waits for the lobby, with `nick` as the nickname.
    bool goOnline(int i, const std::string& nick);
    // The names of the room entries on client i's screen.
    std::vector<std::string> roomEntries(int i);
    std::vector<std::string> playerEntries(int i);
    // Creates a room through the creation screen (with a password: a private one).
    bool createRoom(int i, const std::string& name, int maxPlayers, const std::string& password = {});
    // Clicks client i's list entry of that room.
    bool clickRoom(int i, const std::string& name);
    // Runs `fn` with client i's world current.
    template <class F>
    void with(int i, F&& fn) {
        room.with(i, fn);
    }

private:
    std::filesystem::path dataDir_;
};

// The entries' rectangles on the screen, in child order, of one of the menu's lists.
std::vector<Rect> entriesOf(Transform& list);
// Expects `count` entries in `list`, each inside it and as wide, stacked from its top one under
// the other with the lists' gap.
void expectStackedInside(Transform& list, size_t count);

} // namespace kv::test
