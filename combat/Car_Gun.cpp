/*
 * Sets two object lists to opposite active states; an object in both ends as componentsToDisables2
 * dictates, since that list is applied last.
 */
#include "combat/Car_Gun.h"

#include "engine/core/GameObject.h"

namespace kv {

namespace {
void setAll(const std::vector<Ref<GameObject>>& list, bool on) {
    for (const Ref<GameObject>& o : list)
        if (GameObject* g = o.get()) g->setActive(on);
}
} // namespace

void Car_Gun::Swich_Gun() {
    setAll(componentsToDisables, false);
    setAll(componentsToDisables2, true);
}

void Car_Gun::Swich_Car() {
    setAll(componentsToDisables, true);
    setAll(componentsToDisables2, false);
}

} // namespace kv
