#pragma once
// The Detour objects behind a NavMesh. Included only by engine/nav's own .cpp files, so no
// header that game code sees pulls in Detour.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "engine/core/Vec3.h"
#include "engine/nav/NavMesh.h"

namespace kv {

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    int tiles = 0;
    int polys = 0;

    Impl();
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Nearest polygon and the point on it; ref 0 when none lies within the extents.
    dtPolyRef nearest(const Vec3& p, const Vec3& halfExtents, Vec3& onMesh) const;
};

inline void toFloats(const Vec3& v, float* out) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}
inline Vec3 fromFloats(const float* f) { return {f[0], f[1], f[2]}; }

} // namespace kv
