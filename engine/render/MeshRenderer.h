#pragma once
// A renderer of a static mesh, named for scene content. Content without mesh assets gives it a
// primitive shape instead: `primitive` of `size` around `center`, in the object's local space
// (a Cube of size (2, 1, 4) is a 2 x 1 x 4 box; a Sphere's size is its diameter on each axis;
// a Capsule's size.x is its diameter and size.y its full height, caps included, along y; a
// Cylinder's size.y is its height; a Plane lies in x and z facing +y). A Mesh primitive draws
// the triangles given to setMesh (ground height grids).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Vec3.h"
#include "engine/render/Renderer.h"

namespace kv {

enum class PrimitiveType : std::uint8_t { None, Cube, Sphere, Capsule, Cylinder, Plane, Mesh };

class MeshRenderer : public Renderer {
public:
    std::string mesh;
    PrimitiveType primitive = PrimitiveType::None;
    Vec3 size{1, 1, 1};
    Vec3 center{};

    // Local-space vertices and three indices per triangle; the primitive becomes Mesh.
    // Triangles with an index out of range are dropped.
    void setMesh(std::vector<Vec3> vertices, std::vector<int> triangles);
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    // Changes whenever setMesh is called, so a drawing backend knows when to upload again.
    std::uint32_t meshVersion() const { return version_; }

private:
    std::vector<Vec3> vertices_;
    std::vector<int> triangles_;
    std::uint32_t version_ = 0;
};

} // namespace kv
