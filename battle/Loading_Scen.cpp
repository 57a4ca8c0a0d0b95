/*
 * Looks the map up in the build list by index and loads it by the name found there, without a
 * loading screen.
 */
#include "battle/Loading_Scen.h"

#include "battle/names.h"
#include "engine/core/BuildList.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace kv {

void Loading_Scen::describe(Operations<Loading_Scen>& ops) {
    ops.message("LoadCurrentScene", &Loading_Scen::LoadCurrentScene);
}

void Loading_Scen::LoadCurrentScene() {
    // With no entry at that index there is no name to load, so the current scene stays.
    const SceneEntry* e = BuildList::at(names::scene::Map1);
    if (!e) {
        Log::error("Loading_Scen: there is no scene at build index " + std::to_string(names::scene::Map1));
        return;
    }
    world().loadScene(e->name);
}

} // namespace kv
