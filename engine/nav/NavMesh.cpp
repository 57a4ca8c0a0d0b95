/*
 * Turns loose triangles into a tiled Detour mesh and answers nearest-point, path and ray queries
 * on it. The bake filters the triangles, picks a voxel size and tile layout, sorts the triangles
 * into tiles, runs the Recast steps per tile and adds the results to one mesh. The mesh and its
 * query object are published together at the end, so a failed bake leaves the mesh empty. Queries
 * first snap their start to a polygon, and they share one query object and filter.
 */
#include "engine/nav/NavMesh.h"

#include <Recast.h>
#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMeshBuilder.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/nav/internal/NavMeshImpl.h"

namespace kv {

namespace {

// Set on every baked polygon and required by the query filter; if the two differed, queries would
// find nothing.
constexpr unsigned short kWalkFlag = 1;
constexpr int kMaxPathPolys = 512;
constexpr int kQueryNodes = 4096;
// With 32-bit polygon references, tile and polygon bits share 22 bits.
constexpr int kRefBits = 22;
// At most 1024 tiles, which leaves at least 12 bits, or 4096 polygons, for each tile.
constexpr int kMaxTileBits = 10;

// Smallest b with 2^b at least n: 1 gives 0, 5 gives 3, 8 gives 3.
int bitsFor(int n) {
    int b = 0;
    while ((1 << b) < n) ++b;
    return b;
}

// Owns the Recast intermediates of one tile.
struct TileScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Lets buildTile return early at any step: whatever was allocated is freed, and pointers still
    // null are harmless.
    ~TileScratch() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

struct BakeInput {
    std::vector<float> verts;       // x, y, z per vertex
    std::vector<int> tris;          // valid triangles only
    // One entry per triangle: areas[t] belongs to the three indices starting at tris[t * 3].
    std::vector<unsigned char> areas;
    float bmin[3]{}, bmax[3]{};
};

// Builds the tile at (tx, ty); returns Detour tile data (owned by the caller) or null.
unsigned char* buildTile(rcContext& ctx, const BakeInput& in, const std::vector<int>& tileTris, const rcConfig& base,
                         int tx, int ty, int& dataSize) {
    rcConfig cfg = base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    cfg.bmin[0] = in.bmin[0] + tx * tileWorld;
    cfg.bmin[1] = in.bmin[1];
    cfg.bmin[2] = in.bmin[2] + ty * tileWorld;
    cfg.bmax[0] = cfg.bmin[0] + tileWorld;
    cfg.bmax[1] = in.bmax[1];
    cfg.bmax[2] = cfg.bmin[2] + tileWorld;
    // The tile is voxelised with extra cells on each side, so erosion and regions at its edge take
    // neighbouring geometry into account. With the default settings a tile is 128 * 0.2 = 25.6 m
    // wide and the border is 6 * 0.2 = 1.2 m.
    const float border = cfg.borderSize * cfg.cs;
    cfg.bmin[0] -= border;
    cfg.bmin[2] -= border;
    cfg.bmax[0] += border;
    cfg.bmax[2] += border;

    TileScratch s;
    s.solid = rcAllocHeightfield();
    if (!s.solid || !rcCreateHeightfield(&ctx, *s.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return nullptr;

    std::vector<int> idx;
    std::vector<unsigned char> areas;
    idx.reserve(tileTris.size() * 3);
    areas.reserve(tileTris.size());
    for (int t : tileTris) {
        idx.insert(idx.end(), in.tris.begin() + t * 3, in.tris.begin() + t * 3 + 3);
        areas.push_back(in.areas[t]);
    }
    if (!rcRasterizeTriangles(&ctx, in.verts.data(), static_cast<int>(in.verts.size() / 3), idx.data(), areas.data(),
                              static_cast<int>(areas.size()), *s.solid, cfg.walkableClimb))
        return nullptr;

    // Order matters: the first filter makes low obstacles walkable, and the next two then remove
    // ledges and spots without headroom, including ones it has just enabled.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *s.solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *s.solid);

    s.chf = rcAllocCompactHeightfield();
    if (!s.chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *s.solid, *s.chf))
        return nullptr;
    rcFreeHeightField(s.solid);
    // Cleared so the destructor does not free it a second time.
    s.solid = nullptr;
    // Shrinks the walkable area by the agent's radius, so path queries can treat the agent as a
    // point.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *s.chf)) return nullptr;
    // The region step reads this distance field, so it has to come first.
    if (!rcBuildDistanceField(&ctx, *s.chf)) return nullptr;
    if (!rcBuildRegions(&ctx, *s.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return nullptr;

    s.cset = rcAllocContourSet();
    if (!s.cset || !rcBuildContours(&ctx, *s.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *s.cset)) return nullptr;
    if (s.cset->nconts == 0) return nullptr;

    s.pmesh = rcAllocPolyMesh();
    if (!s.pmesh || !rcBuildPolyMesh(&ctx, *s.cset, cfg.maxVertsPerPoly, *s.pmesh)) return nullptr;
    s.dmesh = rcAllocPolyMeshDetail();
    if (!s.dmesh || !rcBuildPolyMeshDetail(&ctx, *s.pmesh, *s.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *s.dmesh))
        return nullptr;
    if (s.pmesh->npolys == 0) return nullptr;
    // A flat surface rasterises as a span one cell thick, so the mesh comes out one cell above
    // it; both the polygon and the detail vertices are moved back down onto it.
    for (int i = 0; i < s.dmesh->nverts; ++i) s.dmesh->verts[i * 3 + 1] -= cfg.ch;

    for (int i = 0; i < s.pmesh->npolys; ++i) {
        // Recast's walkable id becomes Detour area 0. The flag is what the query filter tests.
        if (s.pmesh->areas[i] == RC_WALKABLE_AREA) s.pmesh->areas[i] = 0;
        s.pmesh->flags[i] = kWalkFlag;
    }

    dtNavMeshCreateParams p;
    // Fields not set below stay zero, which means no off-mesh connections.
    std::memset(&p, 0, sizeof(p));
    p.verts = s.pmesh->verts;
    p.vertCount = s.pmesh->nverts;
    p.polys = s.pmesh->polys;
    p.polyAreas = s.pmesh->areas;
    p.polyFlags = s.pmesh->flags;
    p.polyCount = s.pmesh->npolys;
    p.nvp = s.pmesh->nvp;
    p.detailMeshes = s.dmesh->meshes;
    p.detailVerts = s.dmesh->verts;
    p.detailVertsCount = s.dmesh->nverts;
    p.detailTris = s.dmesh->tris;
    p.detailTriCount = s.dmesh->ntris;
    // Whole cells back to metres, so the rounded values are stored: a climb of 0.4 became 3 cells
    // and returns as 0.375.
    p.walkableHeight = cfg.walkableHeight * cfg.ch;
    p.walkableRadius = cfg.walkableRadius * cfg.cs;
    p.walkableClimb = cfg.walkableClimb * cfg.ch;
    p.tileX = tx;
    p.tileY = ty;
    p.tileLayer = 0;
    rcVcopy(p.bmin, s.pmesh->bmin);
    rcVcopy(p.bmax, s.pmesh->bmax);
    // Polygon vertices are stored as cell counts from bmin, so lowering it moves them all at once;
    // detail vertices are absolute and were moved one by one above.
    p.bmin[1] -= cfg.ch;
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;

    unsigned char* data = nullptr;
    if (!dtCreateNavMeshData(&p, &data, &dataSize)) return nullptr;
    return data;
}

} // namespace

float NavPath::length() const {
    float d = 0;
    for (std::size_t i = 1; i < corners.size(); ++i) d += Vec3::distance(corners[i - 1], corners[i]);
    return d;
}

// The filter accepts just the polygons that buildTile flagged.
NavMesh::Impl::Impl() { filter.setIncludeFlags(kWalkFlag); }

NavMesh::Impl::~Impl() {
    // The query refers to the mesh, so it goes first.
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
}

// Snaps p to the closest polygon in the box. Returns 0 and leaves onMesh untouched when there is
// no query, p is not finite or nothing is near.
dtPolyRef NavMesh::Impl::nearest(const Vec3& p, const Vec3& halfExtents, Vec3& onMesh) const {
    if (!query || !p.isFinite()) return 0;
    float c[3], e[3], out[3];
    toFloats(p, c);
    toFloats(halfExtents, e);
    dtPolyRef ref = 0;
    // Detour reports success with a zero reference when the box holds no polygon, so both are
    // checked.
    if (dtStatusFailed(query->findNearestPoly(c, e, &filter, &ref, out)) || !ref) return 0;
    onMesh = fromFloats(out);
    return ref;
}

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() = default;

bool NavMesh::empty() const { return !impl_ || impl_->polys == 0; }
int NavMesh::tileCount() const { return impl_ ? impl_->tiles : 0; }
int NavMesh::polygonCount() const { return impl_ ? impl_->polys : 0; }

// Drops the old mesh before anything else, then works on a local Impl that is moved into place
// once everything has succeeded.
bool NavMesh::bake(std::span<const Vec3> vertices, std::span<const int> triangles, const NavMeshBuildSettings& settings) {
    impl_.reset();
    settings_ = settings;
    bakedCellSize_ = 0;

    // Valid triangles only; walkability from the normal, whichever way the triangle is wound.
    BakeInput in;
    in.verts.reserve(vertices.size() * 3);
    for (const Vec3& v : vertices) {
        in.verts.push_back(v.x);
        in.verts.push_back(v.y);
        in.verts.push_back(v.z);
    }
    // The clamp keeps the cosine above zero, so a vertical wall, whose normal has y = 0, can't
    // pass as walkable. 45 degrees gives about 0.707.
    const float walkableCos = std::cos(Mathf::clamp(settings.maxSlope, 0.0f, 89.9f) * Mathf::Deg2Rad);
    int skipped = 0;
    bool any = false;
    const std::size_t nv = vertices.size();
    for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
        int a = triangles[t], b = triangles[t + 1], c = triangles[t + 2];
        if (a < 0 || b < 0 || c < 0 || static_cast<std::size_t>(a) >= nv || static_cast<std::size_t>(b) >= nv ||
            static_cast<std::size_t>(c) >= nv || !vertices[a].isFinite() || !vertices[b].isFinite() ||
            !vertices[c].isFinite()) {
            ++skipped;
            continue;
        }
        Vec3 n = Vec3::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        float m = n.magnitude();
        if (m < 1e-12f) continue; // degenerate: covers no cell
        in.tris.insert(in.tris.end(), {a, b, c});
        // The ratio is the cosine of the slope, and fabs makes winding irrelevant. Steep triangles
        // are kept with the null area because they still block the space they fill.
        in.areas.push_back(std::fabs(n.y) / m >= walkableCos ? RC_WALKABLE_AREA : RC_NULL_AREA);
        for (int k : {a, b, c}) {
            const Vec3& v = vertices[k];
            if (!any) {
                in.bmin[0] = in.bmax[0] = v.x;
                in.bmin[1] = in.bmax[1] = v.y;
                in.bmin[2] = in.bmax[2] = v.z;
                any = true;
            }
            in.bmin[0] = std::min(in.bmin[0], v.x);
            in.bmin[1] = std::min(in.bmin[1], v.y);
            in.bmin[2] = std::min(in.bmin[2], v.z);
            in.bmax[0] = std::max(in.bmax[0], v.x);
            in.bmax[1] = std::max(in.bmax[1], v.y);
            in.bmax[2] = std::max(in.bmax[2], v.z);
        }
    }
    if (skipped > 0)
        Log::error("Navigation bake: skipped " + std::to_string(skipped) + " triangle(s) with a bad index or corner");
    if (triangles.size() % 3 != 0) Log::error("Navigation bake: triangle list length is not a multiple of 3");
    if (!any) return false;
    // Voxel size: the requested one, grown so the whole world fits the cell budget.
    float cs = std::max(settings.cellSize, 0.01f);
    const float ch = std::max(settings.cellHeight, 0.01f);
    // The vertical grid starts on a multiple of the cell height, so surfaces at such heights
    // (whole metres with the default 0.125) come out of the bake at their true height.
    in.bmin[1] = std::floor(in.bmin[1] / ch) * ch - ch;
    // Room above the highest surface for the agent to stand.
    in.bmax[1] += settings.agentHeight + ch;
    const double sizeX = in.bmax[0] - in.bmin[0], sizeZ = in.bmax[2] - in.bmin[2];
    const double budget = static_cast<double>(std::max<std::int64_t>(settings.maxCells, 1024));
    // Area over budget gives the cell area, and its root the cell size; the extra 1% leaves room
    // for rounding. For 1000 x 1000 m at 0.2 that is 25 million cells against 4 million, so cs
    // becomes 0.5 * 1.01 = 0.505.
    if ((sizeX / cs) * (sizeZ / cs) > budget) cs = static_cast<float>(std::sqrt(sizeX * sizeZ / budget) * 1.01);
    bakedCellSize_ = cs;

    int gw = 0, gh = 0;
    rcCalcGridSize(in.bmin, in.bmax, cs, &gw, &gh);
    int ts = std::max(settings.tileCells, 16);
    int tw = (gw + ts - 1) / ts, th = (gh + ts - 1) / ts;
    // Doubles the tile size until the count fits the tile bits. A grid of 8000 x 8000 cells needs
    // 63 x 63 tiles at 128, too many, but 32 x 32 = 1024 at 256.
    while (tw * th > (1 << kMaxTileBits)) {
        ts *= 2;
        tw = (gw + ts - 1) / ts;
        th = (gh + ts - 1) / ts;
    }
    // Bounds narrower than half a cell round to zero cells, yet at least one tile is needed.
    tw = std::max(tw, 1);
    th = std::max(th, 1);
    const int tileBits = bitsFor(tw * th);
    // Bits not spent on tiles go to polygons, up to 16. With 256 tiles, 8 bits are used and 14
    // remain, so 16384 polygons per tile.
    const int polyBits = std::min(kRefBits - tileBits, 16);
    const int maxPolysPerTile = 1 << polyBits;

    rcConfig cfg;
    std::memset(&cfg, 0, sizeof(cfg));
    cfg.cs = cs;
    cfg.ch = ch;
    cfg.walkableSlopeAngle = settings.maxSlope;
    // Height and radius round up and climb rounds down, so voxel rounding never credits the agent
    // with more than it can do. The defaults give 16 cells, 3 cells (from 2.5) and 3 cells (from
    // 3.2).
    cfg.walkableHeight = static_cast<int>(std::ceil(settings.agentHeight / ch));
    cfg.walkableClimb = static_cast<int>(std::floor(settings.maxClimb / ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(settings.agentRadius / cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cs);
    cfg.maxSimplificationError = 1.3f;
    // Square metres to cells: 2 square metres at 0.2 is about 50 cells. The merge size below is
    // kept from falling under this minimum.
    cfg.minRegionArea = std::max(1, static_cast<int>(settings.minRegionArea / (cs * cs)));
    cfg.mergeRegionArea = std::max(cfg.minRegionArea, static_cast<int>(20.0f / (cs * cs)));
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = ts;
    // The eroded radius plus a few spare cells; a radius of 3 gives 6, and a padded tile width of
    // 128 + 12 = 140.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = ts + cfg.borderSize * 2;
    cfg.height = ts + cfg.borderSize * 2;
    cfg.detailSampleDist = cs * 6.0f;
    cfg.detailSampleMaxError = ch;

    auto impl = std::make_unique<Impl>();
    impl->mesh = dtAllocNavMesh();
    dtNavMeshParams params;
    std::memset(&params, 0, sizeof(params));
    // Must be the same origin and tile size that buildTile uses for its bounds, or tiles would not
    // sit where their indices say.
    rcVcopy(params.orig, in.bmin);
    params.tileWidth = ts * cs;
    params.tileHeight = ts * cs;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = maxPolysPerTile;
    if (!impl->mesh || dtStatusFailed(impl->mesh->init(&params))) {
        Log::error("Navigation bake: could not set up the navigation mesh");
        return false;
    }

    // Each triangle goes to every tile its bounds (plus the tile border) overlap.
    std::vector<std::vector<int>> tileTris(static_cast<std::size_t>(tw) * th);
    const float tileWorld = ts * cs, border = cfg.borderSize * cs;
    for (std::size_t t = 0; t < in.areas.size(); ++t) {
        float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
        for (int k = 0; k < 3; ++k) {
            const float* v = &in.verts[static_cast<std::size_t>(in.tris[t * 3 + k]) * 3];
            lo[0] = std::min(lo[0], v[0]);
            hi[0] = std::max(hi[0], v[0]);
            lo[1] = std::min(lo[1], v[2]);
            hi[1] = std::max(hi[1], v[2]);
        }
        // Widening by the border gives a triangle near an edge to both tiles. One spanning 24 to
        // 25 m from the origin, with 25.6 m tiles and a 1.2 m border, covers 22.8 to 26.2 and so
        // lands in tiles 0 and 1. The clamp catches the overhang at the world's rim.
        int x0 = std::clamp(static_cast<int>(std::floor((lo[0] - border - in.bmin[0]) / tileWorld)), 0, tw - 1);
        int x1 = std::clamp(static_cast<int>(std::floor((hi[0] + border - in.bmin[0]) / tileWorld)), 0, tw - 1);
        int z0 = std::clamp(static_cast<int>(std::floor((lo[1] - border - in.bmin[2]) / tileWorld)), 0, th - 1);
        int z1 = std::clamp(static_cast<int>(std::floor((hi[1] + border - in.bmin[2]) / tileWorld)), 0, th - 1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) tileTris[static_cast<std::size_t>(z) * tw + x].push_back(static_cast<int>(t));
    }

    // False turns off Recast's logging and timers.
    rcContext ctx(false);
    int tooBig = 0;
    for (int z = 0; z < th; ++z) {
        for (int x = 0; x < tw; ++x) {
            const auto& list = tileTris[static_cast<std::size_t>(z) * tw + x];
            if (list.empty()) continue;
            int size = 0;
            unsigned char* data = buildTile(ctx, in, list, cfg, x, z, size);
            if (!data) continue;
            const auto* header = reinterpret_cast<const dtMeshHeader*>(data);
            // A reference has no bits for the extra polygons, so such a tile can't be added.
            if (header->polyCount > maxPolysPerTile) {
                ++tooBig;
                dtFree(data);
                continue;
            }
            // Read before addTile, which hands the buffer to the mesh on success. On failure the
            // buffer is still ours to free.
            int polys = header->polyCount;
            if (dtStatusFailed(impl->mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                continue;
            }
            ++impl->tiles;
            impl->polys += polys;
        }
    }
    if (tooBig > 0) Log::error("Navigation bake: " + std::to_string(tooBig) + " tile(s) had too many polygons and were left out");
    if (impl->polys == 0) return false;

    impl->query = dtAllocNavMeshQuery();
    // The node count bounds how far one path search can spread; a search that runs out yields a
    // partial path.
    if (!impl->query || dtStatusFailed(impl->query->init(impl->mesh, kQueryNodes))) {
        Log::error("Navigation bake: could not set up path queries");
        return false;
    }
    impl_ = std::move(impl);
    return true;
}

std::optional<Vec3> NavMesh::samplePosition(const Vec3& p, const Vec3& halfExtents) const {
    if (empty()) return std::nullopt;
    Vec3 out;
    if (!impl_->nearest(p, halfExtents, out)) return std::nullopt;
    return out;
}

// Each early return hands back the default path, Invalid and without corners. Otherwise a polygon
// corridor is found first and then pulled tight into corners.
NavPath NavMesh::calculatePath(const Vec3& from, const Vec3& to, const Vec3& halfExtents) const {
    NavPath path;
    if (empty()) return path;
    Vec3 s, e;
    dtPolyRef sr = impl_->nearest(from, halfExtents, s);
    dtPolyRef er = impl_->nearest(to, halfExtents, e);
    if (!sr || !er) return path;
    dtPolyRef polys[kMaxPathPolys];
    int n = 0;
    float sp[3], ep[3];
    toFloats(s, sp);
    toFloats(e, ep);
    dtStatus st = impl_->query->findPath(sr, er, sp, ep, &impl_->filter, polys, &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return path;
    // When the goal can't be reached, findPath ends at the polygon it found closest to it. The end
    // point moves onto that polygon, so the last corner stays on the mesh.
    bool partial = polys[n - 1] != er;
    if (partial) {
        float c[3];
        if (dtStatusSucceed(impl_->query->closestPointOnPoly(polys[n - 1], ep, c, nullptr))) dtVcopy(ep, c);
    }
    // Three floats per corner, matching the corner limit passed to findStraightPath.
    std::vector<float> pts(kMaxPathPolys * 3);
    int np = 0;
    impl_->query->findStraightPath(sp, ep, polys, n, pts.data(), nullptr, nullptr, &np, kMaxPathPolys);
    for (int i = 0; i < np; ++i) path.corners.push_back(fromFloats(&pts[static_cast<std::size_t>(i) * 3]));
    // The second test also catches a search cut short by its node or polygon limit.
    path.status = partial || dtStatusDetail(st, DT_PARTIAL_RESULT) ? NavPathStatus::Partial : NavPathStatus::Complete;
    return path;
}

// The start is snapped to the mesh but the target need not be on it, just finite.
std::optional<Vec3> NavMesh::raycast(const Vec3& from, const Vec3& to) const {
    if (empty()) return std::nullopt;
    Vec3 s;
    dtPolyRef sr = impl_->nearest(from, {2, 4, 2}, s);
    if (!sr || !to.isFinite()) return std::nullopt;
    float sp[3], ep[3], t = 0, nrm[3];
    toFloats(s, sp);
    toFloats(to, ep);
    dtPolyRef polys[kMaxPathPolys];
    int n = 0;
    if (dtStatusFailed(impl_->query->raycast(sr, sp, ep, &impl_->filter, &t, nrm, polys, &n, kMaxPathPolys)))
        return std::nullopt;
    if (t > 1.0f) t = 1.0f; // FLT_MAX: nothing in the way
    // t is the fraction of the way covered: from x = 0 toward x = 8, t = 0.25 stops at x = 2.
    Vec3 hit = s + (to - s) * t;
    // The interpolated height follows the straight line to the target, not the ground, so it is
    // replaced by the surface height of the last polygon crossed. If that lookup fails, the
    // interpolated height stays.
    if (n > 0) {
        float h = hit.y, hp[3];
        toFloats(hit, hp);
        if (dtStatusSucceed(impl_->query->getPolyHeight(polys[n - 1], hp, &h))) hit.y = h;
    }
    return hit;
}

} // namespace kv
