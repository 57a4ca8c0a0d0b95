#pragma once
// Triangle soups for navigation tests: boxes and ramps, as static colliders would export them.

#include <vector>

#include "engine/core/Vec3.h"

namespace kv::test {

struct Soup {
    std::vector<Vec3> vertices;
    std::vector<int> triangles;

    // An axis-aligned box from `lo` to `hi`, wound clockwise seen from outside (or the other
    // way round with `flipped`).
    Soup& box(const Vec3& lo, const Vec3& hi, bool flipped = false) {
        const int b = static_cast<int>(vertices.size());
        for (int i = 0; i < 8; ++i)
            vertices.push_back({(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z});
        // Each face: four corners listed so that (a, b, c) and (a, c, d) face outward.
        const int faces[6][4] = {{2, 6, 7, 3}, {0, 1, 5, 4}, {1, 3, 7, 5}, {0, 4, 6, 2}, {4, 5, 7, 6}, {0, 2, 3, 1}};
        for (const auto& f : faces) {
            int q[6] = {f[0], f[1], f[2], f[0], f[2], f[3]};
            for (int k = 0; k < 6; k += 3) {
                if (flipped) std::swap(q[k + 1], q[k + 2]);
                triangles.insert(triangles.end(), {b + q[k], b + q[k + 1], b + q[k + 2]});
            }
        }
        return *this;
    }
    // Ground: a slab whose top is at y = 0.
    Soup& ground(float halfSize) { return box({-halfSize, -1, -halfSize}, {halfSize, 0, halfSize}); }
    // A single quad from (x0, y0, z0) to (x1, y1, z1), rising along z.
    Soup& ramp(float x0, float x1, float z0, float z1, float y0, float y1) {
        const int b = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {{x0, y0, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y0, z0}});
        triangles.insert(triangles.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
        return *this;
    }
};

} // namespace kv::test
