/*
 * Runs several clients in one process against one room server and works their menus as a player
 * would. LobbyNet owns the connection, either a loopback room or a UDP room with its server
 * process, and sends each call to the one that exists. LobbyClients loads the main menu for each
 * client on top of it. Its helpers look up live objects, act with that client's world current and
 * return false when the action was not possible. What a press causes over the network shows after
 * frames have been stepped, so callers wait on a condition afterwards.
 */
#include "tests/lobby/LobbyFixture.h"

#include <unistd.h>

#include <stdexcept>

#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/core/Transform.h"
#include "engine/render/Application.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "lobby/Lists.h"
#include "lobby/Menu.h"

namespace kv::test {

LobbyNet::LobbyNet(int clients) {
#ifdef KORVANE_SERVER_PATH
    // The server starts first because the clients need its address. One of udp_ and loop_ is set
    // for the object's whole life, and the other methods choose by testing udp_. A failed start
    // throws, as a constructor has no result to return.
    server_ = std::make_unique<ServerProcess>();
    std::string error;
    if (!server_->start(KORVANE_SERVER_PATH, {}, &error)) throw std::runtime_error("korvane-server: " + error);
    udp_ = std::make_unique<UdpRoom>(std::vector<std::string>(static_cast<std::size_t>(clients), server_->address()));
#else
    loop_ = std::make_unique<LoopbackRoom>(clients);
#endif
}

// The clients go before the server they are connected to is stopped.
LobbyNet::~LobbyNet() {
    udp_.reset();
    loop_.reset();
    if (server_) server_->stop();
}

bool LobbyNet::stepUntil(const std::function<bool()>& done, int maxFrames) {
    return udp_ ? udp_->stepUntil(done, 20.0) : loop_->stepUntil(done, maxFrames);
}

bool LobbyNet::settle(int from) {
    // Each call uses a new number, so the value left by an earlier call cannot end this wait:
    // after a first call with 1, the second waits for 2.
    const std::int32_t mark = ++marks_;
    net::PropList props;
    net::putProp(props, "Settle", net::Arg(mark));
    bool sent = false;
    with(from, [&] { sent = client(from).setLocalPlayerProperties(props); });
    if (!sent) return false;
    const int actor = client(from).localActor();
    return stepUntil([&] {
        for (int i = 0; i < size(); ++i) {
            // The sender is skipped, and so is a client outside the room, which would not receive
            // the mark and would hold the wait up to its limit.
            if (i == from || !client(i).inRoom()) continue;
            const std::optional<NetPlayer> p = client(i).player(actor);
            const net::Arg* seen = p ? net::findProp(p->customProperties, "Settle") : nullptr;
            const std::int32_t* value = seen ? seen->get<std::int32_t>() : nullptr;
            // An unknown player, a missing property, another type and an older mark each mean that
            // this client has not caught up.
            if (!value || *value != mark) return false;
        }
        return true;
    });
}

void LobbyNet::aimNetworkManager() {
    if (udp_) {
        NetworkManager::LoopbackServer = nullptr;
        NetworkManager::ServerAddress = server_->address();
    } else {
        NetworkManager::LoopbackServer = &loop_->hub();
    }
}

LobbyClients::LobbyClients(int clients) : room(clients) {
    // Settings, content, the data folder and the server to connect to are set before the scene
    // loads, so its components find them in place. Each client gets its own numbered folder, which
    // keeps one client's saved files from another.
    Settings::openInMemory();
    content::registerAll();
    dataDir_ = std::filesystem::temp_directory_path() / ("kv-lobby-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dataDir_);
    for (int i = 0; i < room.size(); ++i) {
        room.with(i, [&] {
            Application::setPersistentDataPath((dataDir_ / std::to_string(i)).string());
            room.aimNetworkManager();
            room.world(i).loadSceneNow(0);
        });
    }
    // The menu shows its loading panel for a second.
    room.steps(70);
}

LobbyClients::~LobbyClients() { std::filesystem::remove_all(dataDir_); }

// The result is dereferenced unchecked, so the client must be in a scene that has this object.
NetworkManager& LobbyClients::nm(int i) { return *object(i, "NetworkManager")->getComponent<NetworkManager>(); }

GameObject* LobbyClients::object(int i, const std::string& name) {
    for (GameObject* o : scene(i).objects())
        if (!o->isDestroyed() && o->name() == name) return o;
    return nullptr;
}

// Passes over objects of that name that have no operable button, so a name used on several panels
// finds the one in use. The first operable button decides the result.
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
    // Looks at the menu's own active flag, not at its parents', and returns the first match.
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
    // The frame lets the next panel come up, since typing needs an operable field.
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
    // The screen is opened only when it is not showing yet, so a caller may open it first and set
    // other choices there.
    if (openPanel(i) != "CreateRoom" && !press(i, "Create Room")) return false;
    if (!type(i, "Room Name", name)) return false;
    if (!press(i, "Players " + std::to_string(maxPlayers))) return false;
    if (!password.empty()) {
        if (!press(i, "Private") || !press(i, "Create")) return false; // the first press asks for the password
        if (!type(i, "New Password", password) || !press(i, "Confirm Password")) return false;
    }
    // For a private room this is the second press of Create, after the password is confirmed; for
    // an open one it is the first.
    if (!press(i, "Create")) return false;
    return room.stepUntil([&] { return room.client(i).inRoom() && openPanel(i) == "Room"; });
}

// Finds the entry by the room name it carries, where press() goes by the object's name.
bool LobbyClients::clickRoom(int i, const std::string& name) {
    bool done = false;
    room.with(i, [&] {
        for (RoomItem* e : scene(i).findObjectsOfType<RoomItem>())
            if (!e->isDestroyed() && e->_roomInfo.name == name)
                if (Button* b = e->getComponent<Button>(); b && b->canBeOperated()) done = b->click();
    });
    return done;
}

std::vector<Rect> entriesOf(Transform& list) {
    std::vector<Rect> out;
    for (Transform* t : list.children())
        if (!t->gameObject().isDestroyed()) out.push_back(t->gameObject().getComponent<RectTransform>()->worldRect());
    return out;
}

// Expects y to grow upwards: an entry's top edge lies one gap below the bottom edge of the entry
// before it.
void expectStackedInside(Transform& list, size_t count) {
    const Rect box = list.gameObject().getComponent<RectTransform>()->worldRect();
    const std::vector<Rect> rows = entriesOf(list);
    // The gap is 5 in the list's own units and is scaled to the screen: a list 200 high drawn 400
    // pixels high has a gap of 10 pixels.
    const float gap = 5 * box.height / list.gameObject().getComponent<RectTransform>()->rect().height; // in screen pixels
    // A wrong count ends the check here, before the positions are compared.
    ASSERT_EQ(rows.size(), count) << list.gameObject().name();
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_GE(rows[i].yMin(), box.yMin()) << list.gameObject().name() << " entry " << i;
        EXPECT_LE(rows[i].yMax(), box.yMax()) << list.gameObject().name() << " entry " << i;
        EXPECT_GE(rows[i].xMin(), box.xMin() - 0.01f);
        EXPECT_LE(rows[i].xMax(), box.xMax() + 0.01f);
        if (i > 0) {
            EXPECT_NEAR(rows[i].yMax(), rows[i - 1].yMin() - gap, 0.01f) << "entry " << i << " right under the one before";
        }
    }
    if (!rows.empty()) {
        EXPECT_NEAR(rows[0].yMax(), box.yMax() - gap, 0.01f) << "the first entry at the list's top";
    }
}


} // namespace kv::test
