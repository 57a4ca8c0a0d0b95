#pragma once
// Small scenes for the health tests: templates whose copies are counted by name, and helpers
// that send the damage messages as the game's senders do (real numbers, upward).

#include <string>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"

namespace kv::test {

// Templates: "health test boom" and "health test wreck" (local), "health test net boom" and
// "health test net wreck" (with a network view), "health test smoke", "health test camera".
inline void registerHealthTestTemplates() {
    for (const char* name : {"health test boom", "health test wreck", "health test smoke", "health test camera"})
        Templates::add(name, [](GameObject&) {});
    for (const char* name : {"health test net boom", "health test net wreck"})
        Templates::add(name, [](GameObject& root) { root.addComponent<NetworkView>(); });
}

inline const Template* healthTemplate(const char* name) { return Templates::find(name); }

// Objects of that name not marked for removal, active or not.
inline int countLive(const Scene& s, const std::string& name) {
    int n = 0;
    for (const GameObject* o : s.objects())
        if (o->name() == name && !o->isDestroyed()) ++n;
    return n;
}

// The first object of that name, active or not.
inline GameObject* findAny(const Scene& s, const std::string& name) {
    for (GameObject* o : s.objects())
        if (o->name() == name && !o->isDestroyed()) return o;
    return nullptr;
}

inline void hurt(GameObject& o, float amount) { sendMessageUpwards(o, names::msg::ChangeHealth, amount); }
inline void hurtEnemyCar(GameObject& o, float amount) { sendMessageUpwards(o, names::msg::ChangeHealthCarEnemy, amount); }

} // namespace kv::test
