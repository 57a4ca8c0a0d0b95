/*
 * Spawns a garage model and clears its rivals, both found by tag. The tag from the spec decides:
 * spawn stops if an object already bears it, and Destroy_2 skips it.
 */
#include "garage/PreviewSpawner.h"

#include <string_view>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace kv {

void PreviewSpawner::spawn() {
    // The template's object must bear this tag itself, or a second call would add another copy.
    if (scene().findWithTag(spec_->tag)) {
        Log::info("alredy find");
        return;
    }
    if (!modelTemplate) return;
    const Transform* at = spawnPoint.get();
    scene().instantiate(*modelTemplate, at ? at->position() : transform().position(),
                        at ? at->rotation() : transform().rotation());
    Log::info("pre");
}

void PreviewSpawner::Destroy_2() {
    auto clear = [&](std::string_view tag) {
        if (tag == spec_->tag) return;
        if (GameObject* o = scene().findWithTag(tag)) scene().destroy(o);
        Log::info(tag);
    };
    if (spec_->soldier)
        for (const char* t : names::tag::garageCharacters) clear(t);
    else
        for (const char* t : names::tag::garageVehicles) clear(t);
}

} // namespace kv
