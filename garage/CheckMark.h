#pragma once
// Moves a check mark onto a button: the mark becomes a child of the button and its rectangle
// gets the given corner offsets (screen units, relative to the button's rectangle). A missing
// mark or button leaves everything as it is.

#include "engine/core/Vec3.h"

namespace kv {

class RectTransform;
class Transform;

void placeCheckMark(Transform* mark, RectTransform* rect, Transform* button, Vec2 lowerLeft, Vec2 upperRight);

} // namespace kv
