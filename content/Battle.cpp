#include "content/Registration.h"

#include "engine/core/BuildList.h"
#include "engine/core/Scene.h"

namespace kv::content {

void registerBattleContent() {
    BuildList::set(0, "Main Menu", [](Scene& s) { s.createObject("Menu"); });
}

} // namespace kv::content
