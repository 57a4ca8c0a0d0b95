#pragma once
// A set of option panels of which one is open: a button opens its panel and closes the others.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class ui : public Component {
    KV_OPERATIONS(ui)
public:
    std::vector<Ref<GameObject>> optionPanels;

    void openPanel(GameObject* selectPanel);
};

} // namespace kv
