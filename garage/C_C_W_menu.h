#pragma once
// The garage's tabbed menus (the lobby's `Menu` panels): opening one by name closes the others.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "lobby/Menu.h"

namespace kv {

class C_C_W_menu : public Component {
    KV_OPERATIONS(C_C_W_menu)
public:
    std::vector<Ref<Menu>> menus;
    // Opens every menu named `menuName` exactly and closes all the others.
    void OpenMenu(std::string menuName);
};

} // namespace kv
