#pragma once
// A capsule collider: `height` is the full length, caps included, along `direction` (0 x, 1 y,
// 2 z). A height below twice the radius gives a sphere. Editable at run time (seats halve and
// restore the soldier's capsule).

#include "engine/physics/Collider.h"

namespace kv {

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, const Vec3& center = Vec3::zero(), int direction = 1)
        : center_(center), radius_(radius), height_(height), direction_(direction) {}

    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    int direction() const { return direction_; }
    void setDirection(int axis); // values outside 0..2 are ignored

    Vec3 closestPoint(const Vec3& p) const override;
    detail::ShapeDesc shapeDesc() const override;

private:
    Vec3 center_{};
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int direction_ = 1;
};

} // namespace kv
