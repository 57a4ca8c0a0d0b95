/*
 * Compares the name with each panel in one pass, so a name that matches none closes them all;
 * empty entries are skipped.
 */
#include "garage/C_C_W_menu.h"

#include "engine/core/GameObject.h"

namespace kv {

void C_C_W_menu::describe(Operations<C_C_W_menu>& ops) { ops.message("OpenMenu", &C_C_W_menu::OpenMenu); }

void C_C_W_menu::OpenMenu(std::string menuName) {
    for (auto& m : menus) {
        if (!m) continue;
        if (m->menuName == menuName) m->openMenu();
        else m->closeMenu();
    }
}

} // namespace kv
