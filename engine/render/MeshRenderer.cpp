/*
 * Filters incoming mesh data and replaces the stored geometry with it.
 */
#include "engine/render/MeshRenderer.h"

namespace kv {

void MeshRenderer::setMesh(std::vector<Vec3> vertices, std::vector<int> triangles) {
    const int n = static_cast<int>(vertices.size());
    std::vector<int> kept;
    kept.reserve(triangles.size());
    // The i + 2 test ignores one or two leftover indices at the end: 7 indices yield two
    // triangles.
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        int a = triangles[i], b = triangles[i + 1], c = triangles[i + 2];
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        kept.insert(kept.end(), {a, b, c});
    }
    vertices_ = std::move(vertices);
    triangles_ = std::move(kept);
    primitive = PrimitiveType::Mesh;
    // Raised even if every triangle was dropped, because the old geometry is gone either way.
    ++version_;
}

} // namespace kv
