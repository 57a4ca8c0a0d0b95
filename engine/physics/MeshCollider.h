#pragma once
// A triangle mesh collider (ground, buildings). Static or kinematic meshes collide as they are;
// on a moving body the mesh collides as its convex hull.

#include <vector>

#include "engine/physics/Collider.h"

namespace kv {

class MeshCollider : public Collider {
public:
    MeshCollider() = default;
    MeshCollider(std::vector<Vec3> vertices, std::vector<int> triangles) { setMesh(std::move(vertices), std::move(triangles)); }

    // Local-space vertices and three indices per triangle. Triangles with an index out of range
    // are dropped with one log line.
    void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    // A regular grid of heights (row-major, `columns` along x, `rows` along z) spanning `size`
    // (x and z) from the object's origin; heights are multiplied by size.y.
    void setHeightGrid(int columns, int rows, const std::vector<float>& heights, const Vec3& size);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    bool convex() const { return convex_; }
    void setConvex(bool on);

    detail::ShapeDesc shapeDesc() const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    bool convex_ = false;
};

} // namespace kv
