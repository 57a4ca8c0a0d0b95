#pragma once
// The main menu's panel switcher: one panel of `menus` is shown at a time. It opens on the
// loading panel for a second, then the main panel; it also keeps the offline/online choice,
// the soldier skin, and clears the stored settings on request.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/net/client/RoomCallbacks.h"

namespace kv {

class GameObject;
class Menu;

class MenuManager : public Component, public RoomCallbacks {
    KV_OPERATIONS(MenuManager)
public:
    static inline ClassWide<Ref<MenuManager>> Instance;
    std::vector<Ref<Menu>> menus;
    std::vector<std::string> charsName;
    Ref<GameObject> NetWorkManager;
    Ref<GameObject> FrinedList;
    // Seconds of the start-up loading panel, less one.
    int count = 0;
    // The maker's social-media page (a setting of the content).
    std::string facebookUrl;

    void awake() override;

    void OpenMenu(std::string _menuName);
    void setSkin(std::string skinName);
    void delet();
    void Online();
    void Offline();
    void StartGameOffline();
    void facebook();

    Coroutine startUp();
};

} // namespace kv
