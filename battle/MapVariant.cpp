/*
 * Reads the stored variant and switches the three objects to match, skipping handles that are not
 * set.
 */
#include "battle/MapVariant.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/settings/Settings.h"

namespace kv {

namespace {
void setActive(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
} // namespace

void applyBuildingsVariant(const Ref<GameObject>& buildings, const Ref<GameObject>& pictureWith,
                           const Ref<GameObject>& pictureWithout) {
    // The comparison is exact: "false" in lower case matches neither branch and changes nothing.
    const std::string v = Settings::getString(names::key::Bulidings.name);
    if (v == names::truth::True) {
        setActive(buildings, true);
        setActive(pictureWith, true);
        setActive(pictureWithout, false);
    } else if (v == names::truth::FalseCapital) {
        // Destroyed, not hidden as the pictures are, so the buildings cannot be switched back on
        // in this scene.
        if (buildings) destroy(buildings.get());
        setActive(pictureWith, false);
        setActive(pictureWithout, true);
    }
}

} // namespace kv
