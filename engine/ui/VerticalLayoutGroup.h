#pragma once
// Stacks the active children of a rectangle one under the other, in child order, from the
// top of the rectangle down, their left edges on its left one: `padding` inside its edges,
// `spacing` between two children. Each child keeps its own size (a list entry mirrored inside
// for a language read from the right keeps its mirroring). With `fitHeight`, the rectangle grows or shrinks
// to hold them all (never below `minHeight`) with its top edge in place, so that a scroll
// view over it scrolls through every entry.
//
// It lays the children out at the frame's late pass whenever they changed (one added,
// removed, switched on or off, or resized), and at once through layout().

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vec3.h"

namespace kv {

class Transform;

class VerticalLayoutGroup : public Component {
public:
    struct Padding {
        float left = 0, right = 0, top = 0, bottom = 0;
    };
    Padding padding;
    float spacing = 0;
    bool fitHeight = false;
    float minHeight = 0;

    void layout();

    void onEnable() override { laidOut_.clear(); }
    void lateUpdate() override;

private:
    struct Entry {
        const Transform* child;
        float height;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries() const;
    std::vector<Entry> laidOut_;
    bool everLaidOut_ = false;
};

} // namespace kv
