/*
 * Describes a ball by a local centre and radius, and answers the closest-point and shape queries
 * that the physics code puts to a collider.
 */
#pragma once
// A sphere collider of `radius` around `center`.

#include "engine/physics/Collider.h"

namespace kv {

class SphereCollider : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, const Vec3& center = Vec3::zero()) : center_(center), radius_(radius) {}

    const Vec3& center() const { return center_; }
    void setCenter(const Vec3& c);
    float radius() const { return radius_; }
    void setRadius(float r);

    Vec3 closestPoint(const Vec3& p) const override;
    // Read by WorldImpl::buildShape, which scales a sphere by its largest axis.
    detail::ShapeDesc shapeDesc() const override;

private:
    Vec3 center_{};
    float radius_ = 0.5f;
};

} // namespace kv
