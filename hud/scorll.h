#pragma once
// An endless horizontal carousel: as the row scrolls, the item that leaves one end is moved to
// the other end and the row is shifted by one item, so the row never runs out.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {

class RectTransform;
class ScrollRect;
class Transform;

class scorll : public Component {
    KV_OPERATIONS(scorll)
public:
    Ref<ScrollRect> scroll;
    Ref<Transform> leftCursor;
    Ref<Transform> rightCursor;
    // The index of the row's last child.
    int count = 0;
    // The width of one item.
    float size = 0;
    Ref<RectTransform> panelTr;

    // The scroll view's value change.
    void Movement(Vec3 value);
};

} // namespace kv
