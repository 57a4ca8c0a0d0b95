#pragma once
// A navigation mesh baked from triangles, and the path queries agents and game code run on
// it. The bake is tiled, so large maps stay within a fixed memory per tile.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/Vec3.h"

namespace kv {

// What the bake assumes about the agents that walk the mesh. Lengths in metres.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    float maxClimb = 0.4f;  // highest step an agent walks up
    float maxSlope = 45.0f; // degrees; steeper surfaces are not walkable
    float cellSize = 0.2f;  // horizontal voxel; grown when the world would exceed maxCells
    float cellHeight = 0.125f;
    int tileCells = 128;                  // tile width in voxels
    std::int64_t maxCells = 4'000'000;    // horizontal voxel budget of the whole bake
    float minRegionArea = 2.0f;           // square metres; smaller islands are dropped
};

enum class NavPathStatus { Complete, Partial, Invalid };

// A path from a query: its corners, start and end included.
struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vec3> corners;
    float length() const;
};

class NavMesh {
public:
    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Bakes from indexed triangles (three indices per triangle). A surface is walkable when
    // it is flatter than maxSlope whichever way it is wound. Triangles with an index out of
    // range or a non-finite corner are skipped with one error line. False when nothing
    // walkable came out (the mesh is then empty).
    bool bake(std::span<const Vec3> vertices, std::span<const int> triangles, const NavMeshBuildSettings& settings = {});

    bool empty() const;
    int tileCount() const;
    int polygonCount() const;
    const NavMeshBuildSettings& settings() const { return settings_; }
    // Voxel size the bake used (cellSize, or larger for a big world).
    float bakedCellSize() const { return bakedCellSize_; }

    // The nearest point on the mesh within `halfExtents` of `p`.
    std::optional<Vec3> samplePosition(const Vec3& p, const Vec3& halfExtents = {2, 4, 2}) const;
    // Shortest path between the mesh points nearest to `from` and `to`. Partial when `to`
    // cannot be reached: the path then ends at the reachable point closest to it.
    NavPath calculatePath(const Vec3& from, const Vec3& to, const Vec3& halfExtents = {2, 4, 2}) const;
    // Walks the mesh surface from `from` toward `to`; stops at the first edge in the way.
    // Returns the point reached, or nullopt when `from` is off the mesh.
    std::optional<Vec3> raycast(const Vec3& from, const Vec3& to) const;

    // Detour objects, for the agents (engine/nav .cpp files only).
    struct Impl;
    Impl* impl() const { return impl_.get(); }

private:
    std::unique_ptr<Impl> impl_;
    NavMeshBuildSettings settings_;
    float bakedCellSize_ = 0;
};

} // namespace kv
