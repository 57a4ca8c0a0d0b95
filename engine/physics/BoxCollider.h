#pragma once
// A box collider: `size` in the object's local axes, around `center`.

#include "engine/physics/Collider.h"

namespace kv {

class BoxCollider : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const Vec3& size, const Vec3& center = Vec3::zero()) : center_(center), size_(size) {}

    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);
    const Vec3& size() const { return size_; }
    void setSize(const Vec3& s);

    Vec3 closestPoint(const Vec3& p) const override;
    detail::ShapeDesc shapeDesc() const override;

private:
    Vec3 center_{};
    Vec3 size_{1, 1, 1};
};

} // namespace kv
