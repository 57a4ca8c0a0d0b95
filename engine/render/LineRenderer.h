#pragma once
// A polyline drawn through its points (beams, aiming lines). Points are in world space, or in
// the object's local space when useWorldSpace is off.

#include <vector>

#include "engine/core/Vec3.h"
#include "engine/render/Color.h"
#include "engine/render/Renderer.h"

namespace kv {

class LineRenderer : public Renderer {
public:
    LineRenderer() : points_{Vec3(0, 0, 0), Vec3(0, 0, 1)} {}

    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    bool useWorldSpace = true;
    bool loop = false;

    int positionCount() const { return static_cast<int>(points_.size()); }
    // Grows with points at the origin or drops points from the end; negative counts read as 0.
    void setPositionCount(int count);
    // Out-of-range indices are reported once per line and ignored.
    void setPosition(int index, const Vec3& p);
    // Zero for an index out of range.
    Vec3 getPosition(int index) const;
    void setPositions(std::vector<Vec3> points) { points_ = std::move(points); }
    const std::vector<Vec3>& positions() const { return points_; }
    // Width at a fraction of the line's length, from startWidth to endWidth.
    float widthAt(float t) const;

private:
    std::vector<Vec3> points_;
    bool reportedBadIndex_ = false;
};

} // namespace kv
