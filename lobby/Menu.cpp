/*
 * Shows or hides a panel by switching its whole game object, through direct calls or named
 * messages.
 */
#include "lobby/Menu.h"

#include "engine/core/GameObject.h"

namespace kv {

void Menu::describe(Operations<Menu>& ops) {
    ops.message("openMenu", &Menu::openMenu);
    ops.message("closeMenu", &Menu::closeMenu);
}

void Menu::openMenu() { gameObject().setActive(true); }
void Menu::closeMenu() { gameObject().setActive(false); }

} // namespace kv
