#pragma once
// A panel of a menu screen, known by its name to the switcher that shows one panel at a time.

#include <string>

#include "engine/core/Component.h"

namespace kv {

class Menu : public Component {
    KV_OPERATIONS(Menu)
public:
    std::string menuName;

    void openMenu();
    void closeMenu();
};

} // namespace kv
