#include "tests/lobby/LobbyFixture.h"

#include <unistd.h>

#include "content/Content.h"
#include "engine/core/Transform.h"
#include "engine/render/Application.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lobby/Lists.h"
#include "lobby/Menu.h"

namespace kv::test {

LobbyClients::LobbyClients(int clients) : room(clients) {
    Settings::openInMemory();
    content::registerAll();
    dataDir_ = std::filesystem::temp_directory_path() / ("kv-lobby-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir_);
    for (int i = 0; i < room.size(); ++i) {
        room.with(i, [&] {
            Application::setPersistentDataPath((dataDir_ / std::to_string(i)).string());
            NetworkManager::LoopbackServer = &room.hub();
            room.world(i).loadSceneNow(0);
        });
    }
    // The menu shows its loading panel for a second.
    room.steps(70);
}

LobbyClients::~LobbyClients() { std::filesystem::remove_all(dataDir_); }

NetworkManager& LobbyClients::nm(int i) { return *object(i, "NetworkManager")->getComponent<NetworkManager>(); }

GameObject* LobbyClients::object(int i, const std::string& name) {
    for (GameObject* o : scene(i).objects())
        if (!o->isDestroyed() && o->name() == name) return o;
    return nullptr;
}

bool LobbyClients::press(int i, const std::string& name) {
    bool done = false;
    room.with(i, [&] {
        for (GameObject* o : scene(i).objects())
            if (!o->isDestroyed() && o->name() == name)
                if (Button* b = o->getComponent<Button>(); b && b->canBeOperated()) {
                    done = b->click();
                    return;
                }
    });
    return done;
}

bool LobbyClients::type(int i, const std::string& field, const std::string& text) {
    bool done = false;
    room.with(i, [&] {
        for (GameObject* o : scene(i).objects())
            if (!o->isDestroyed() && o->name() == field)
                if (InputField* f = o->getComponent<InputField>(); f && f->canBeOperated()) {
                    f->setText("");
                    done = f->type(text);
                    return;
                }
    });
    return done;
}

std::string LobbyClients::openPanel(int i) {
    for (Menu* m : scene(i).findObjectsOfType<Menu>())
        if (m->gameObject().activeSelf()) return m->menuName;
    return "";
}

bool LobbyClients::visible(int i, const std::string& name) {
    GameObject* o = object(i, name);
    return o && o->activeInHierarchy();
}

bool LobbyClients::goOnline(int i, const std::string& nick) {
    if (!press(i, "Online")) return false;
    room.step();
    if (!type(i, "Player Name", nick)) return false;
    return room.stepUntil([&] { return room.client(i).inLobby() && room.client(i).nickName() == nick; });
}

std::vector<std::string> LobbyClients::roomEntries(int i) {
    std::vector<std::string> out;
    for (RoomItem* e : scene(i).findObjectsOfType<RoomItem>())
        if (!e->isDestroyed()) out.push_back(e->_roomInfo.name);
    return out;
}

std::vector<std::string> LobbyClients::playerEntries(int i) {
    std::vector<std::string> out;
    for (PlayerItem* e : scene(i).findObjectsOfType<PlayerItem>())
        if (!e->isDestroyed()) out.push_back(e->_player.nickName);
    return out;
}

bool LobbyClients::createRoom(int i, const std::string& name, int maxPlayers, const std::string& password) {
    if (openPanel(i) != "CreateRoom" && !press(i, "Create Room")) return false;
    if (!type(i, "Room Name", name)) return false;
    if (!press(i, "Players " + std::to_string(maxPlayers))) return false;
    if (!password.empty()) {
        if (!press(i, "Private") || !press(i, "Create")) return false; // the first press asks for the password
        if (!type(i, "New Password", password) || !press(i, "Confirm Password")) return false;
    }
    if (!press(i, "Create")) return false;
    return room.stepUntil([&] { return room.client(i).inRoom() && openPanel(i) == "Room"; });
}

bool LobbyClients::clickRoom(int i, const std::string& name) {
    bool done = false;
    room.with(i, [&] {
        for (RoomItem* e : scene(i).findObjectsOfType<RoomItem>())
            if (!e->isDestroyed() && e->_roomInfo.name == name)
                if (Button* b = e->getComponent<Button>(); b && b->canBeOperated()) done = b->click();
    });
    return done;
}

} // namespace kv::test
