/*
 * Fills both references once, on waking; if no object has the tag, they keep the values they had.
 */
#include "soldier/PivotBasedPlayerRig.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"

namespace kv {

void PivotBasedPlayerRig::awake() {
    if (GameObject* player = scene().findWithTag(names::tag::Player)) {
        m_Cam = &player->transform();
        m_Pivot = player->transform().parent();
    }
}

} // namespace kv
