// Build index 0, the scene every battle returns to. Until the lobby screens exist it offers
// what an offline battle needs: the Offline button stores the mode, the Start button opens the
// battle map at build index 2.
#include "content/BattleContent.h"

#include "battle/names.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/settings/Settings.h"

namespace kv::content {

namespace {

class MainMenuStart : public Component {
    KV_OPERATIONS(MainMenuStart)
public:
    void awake() override {
        if (!Settings::hasKey(names::key::playerSkin.name))
            Settings::setString(names::key::playerSkin.name, names::skin::fallback);
    }
    void Offline() { Settings::setString(names::key::Offline.name, names::truth::True); }
    void StartGameOffline() { world().loadScene(names::scene::Map2); }
};

void MainMenuStart::describe(Operations<MainMenuStart>& ops) {
    ops.message("Offline", &MainMenuStart::Offline);
    ops.message("StartGameOffline", &MainMenuStart::StartGameOffline);
}

} // namespace

void buildMainMenu(Scene& s) {
    GameObject& cam = s.createObject("Main Camera");
    cam.setTag(names::tag::MainCamera);
    cam.addComponent<Camera>();
    GameObject& menu = s.createObject("Menu");
    auto* start = menu.addComponent<MainMenuStart>();
    GameObject& ui = canvas(s, "Main Menu Canvas");
    label(ui, "Title", "Korvane", {640, 560});
    button(ui, "Offline", "Offline", {640, 360}, start, "Offline");
    button(ui, "Start", "Start", {640, 260}, start, "StartGameOffline");
}

} // namespace kv::content
