/*
 * Attaches the mark to its new parent first and sets the corner offsets afterwards, since they are
 * relative to that button; without a rectangle only the offsets are skipped.
 */
#include "garage/CheckMark.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace kv {

void placeCheckMark(Transform* mark, RectTransform* rect, Transform* button, Vec2 lowerLeft, Vec2 upperRight) {
    if (!mark || !button) return;
    mark->setParent(button, false);
    if (!rect) return;
    rect->setOffsetMin(lowerLeft);
    rect->setOffsetMax(upperRight);
}

} // namespace kv
