/*
 * Switches the main menu's panels and stores the player's menu choices in Settings. awake
 * publishes Instance, shows the loading panel and starts startUp, which later opens the main
 * panel; after that, panels change through OpenMenu by name. The offline choice is written by
 * Online and Offline and read back in awake, where it decides whether the friends list shows.
 */
#include "lobby/MenuManager.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Application.h"
#include "engine/settings/Settings.h"
#include "lobby/Menu.h"

namespace kv {

void MenuManager::describe(Operations<MenuManager>& ops) {
    ops.message("OpenMenu", &MenuManager::OpenMenu);
    ops.message("setSkin", &MenuManager::setSkin);
    ops.message("delet", &MenuManager::delet);
    ops.message("Online", &MenuManager::Online);
    ops.message("Offline", &MenuManager::Offline);
    ops.message("StartGameOffline", &MenuManager::StartGameOffline);
    ops.message("facebook", &MenuManager::facebook);
    ops.message("startUp", &MenuManager::startUp);
}

void MenuManager::awake() {
    count = 0;
    Instance = Ref<MenuManager>(this);
    for (std::size_t i = 0; i < charsName.size(); ++i)
        if (!Settings::hasKey(names::key::playerSkin.name))
            Settings::setString(names::key::playerSkin.name, names::skin::fallback);
    OpenMenu("LoadingScreen");
    startCoroutine(Name("startUp"));
    const std::string offline = Settings::getString(names::key::Offline.name);
    if (FrinedList) {
        // With neither value stored, the friends list keeps the state it already has.
        if (offline == names::truth::True) FrinedList->setActive(false);
        else if (offline == names::truth::FalseCapital) FrinedList->setActive(true);
    }
    Time::setTimeScale(1);
}

// With count at 0, as awake leaves it, the main panel comes after one second. A count of 2 set
// during that first wait would make it three.
Coroutine MenuManager::startUp() {
    co_await wait(1.0f);
    while (count > 0) {
        --count;
        co_await wait(1.0f);
    }
    OpenMenu("MainMenu");
}

// A name that no panel has closes them all and opens none.
void MenuManager::OpenMenu(std::string _menuName) {
    // Menus first, then the one to show, so two panels of one name both end up open.
    for (auto& m : menus)
        if (Menu* menu = m.get(); menu && menu->menuName != _menuName) menu->closeMenu();
    for (auto& m : menus)
        if (Menu* menu = m.get(); menu && menu->menuName == _menuName) menu->openMenu();
}

void MenuManager::setSkin(std::string skinName) { Settings::setString(names::key::playerSkin.name, skinName); }

// Every stored key goes; the friends file stays, and the friends count is read from it.
void MenuManager::delet() { Settings::deleteAll(); }

void MenuManager::Online() {
    Settings::setString(names::key::Offline.name, names::truth::FalseCapital);
    if (NetWorkManager) NetWorkManager->setActive(true);
}

void MenuManager::Offline() { Settings::setString(names::key::Offline.name, names::truth::True); }

void MenuManager::StartGameOffline() { world().loadScene(names::scene::Map2); }

void MenuManager::facebook() {
    if (!facebookUrl.empty()) Application::openURL(facebookUrl);
}

} // namespace kv
