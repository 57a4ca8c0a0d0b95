#pragma once
// Clients in one process, each showing the real main menu, connected to one room-server core
// through the loopback: they press the menu's buttons and type into its fields as a player.

#include <filesystem>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "lobby/NetworkManager.h"
#include "tests/support/LoopbackRoom.h"

namespace kv::test {

class LobbyClients {
public:
    explicit LobbyClients(int clients);
    ~LobbyClients();

    LoopbackRoom room;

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

} // namespace kv::test
