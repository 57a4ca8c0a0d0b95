/*
 * Answers both permission questions with one walk from the object up through its parents, which
 * ends at the first enabled group that refuses.
 */
#include "engine/ui/CanvasGroup.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"

namespace kv {
namespace {

template <class Flag>
bool groupsAllow(const GameObject& obj, Flag flag) {
    for (const GameObject* o = &obj; o;) {
        bool stop = false;
        for (CanvasGroup* g : o->getComponents<CanvasGroup>()) {
            // A disabled group neither refuses nor stops the walk.
            if (!g->enabled()) continue;
            if (!flag(*g)) return false;
            // Stopping waits until the object's other groups have been asked, so any of them can
            // still refuse.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
        Transform* p = o->transform().parent();
        o = p ? &p->gameObject() : nullptr;
    }
    return true;
}

} // namespace

void CanvasGroup::setAlpha(float a) {
    if (std::isfinite(a)) alpha_ = Mathf::clamp01(a);
}

bool CanvasGroup::allowsRaycasts(const GameObject& obj) {
    return groupsAllow(obj, [](const CanvasGroup& g) { return g.blocksRaycasts; });
}

bool CanvasGroup::allowsInteraction(const GameObject& obj) {
    return groupsAllow(obj, [](const CanvasGroup& g) { return g.interactable; });
}

} // namespace kv
