/*
 * Builds small triangle scenes in a Soup, bakes them into a NavMesh and checks what sampling, path
 * finding and raycasts then return. The bake comes first, because the queries read only what it
 * produced, and on a mesh without polygons they give no point or an Invalid path. The expected
 * numbers come from the scene's geometry and the agent's limits, with y up and lengths in metres.
 * The tests share no state, and only the large-world one replaces the default build settings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "tests/engine/nav/NavGeometry.h"

using namespace kv;
using namespace kv::test;

namespace {

// Ground 40 x 40 m with a wall across the middle: x in [-8, 8], z in [-0.5, 0.5], 3 m high.
Soup wallScene() {
    Soup s;
    s.ground(20).box({-8, 0, -0.5f}, {8, 3, 0.5f});
    return s;
}

// Tests 101 evenly spaced points along the segment, so a 10 m segment is checked every 0.1 m.
// Height is ignored, and a point exactly on the border counts as outside.
bool segmentCrossesBox(const Vec3& a, const Vec3& b, float x0, float x1, float z0, float z1) {
    for (int i = 0; i <= 100; ++i) {
        Vec3 p = Vec3::lerp(a, b, i / 100.0f);
        if (p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1) return true;
    }
    return false;
}

} // namespace

TEST(NavMeshBake, OpenGroundGivesAStraightPath) {
    Soup s;
    s.ground(20);
    NavMesh m;
    ASSERT_TRUE(m.bake(s.vertices, s.triangles));
    EXPECT_GT(m.polygonCount(), 0);

    auto p = m.samplePosition({3, 1.5f, 4});
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 3, 1e-3);
    EXPECT_NEAR(p->y, 0, 1e-3);
    EXPECT_NEAR(p->z, 4, 1e-3);
    // Beyond the agent's reach above the ground: not on the mesh.
    EXPECT_FALSE(m.samplePosition({3, 10, 4}));

    // The two ends are 20 m apart on both x and z, so the straight path is sqrt(400 + 400), about
    // 28.28 m.
    NavPath path = m.calculatePath({-10, 0, -10}, {10, 0, 10});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 2u);
    EXPECT_EQ(path.corners.front(), (Vec3{-10, 0, -10}));
    EXPECT_EQ(path.corners.back(), (Vec3{10, 0, 10}));
    EXPECT_NEAR(path.length(), std::sqrt(800.0f), 0.01);
}

TEST(NavMeshBake, PathGoesAroundAWallAndKeepsTheAgentRadiusFromIt) {
    Soup s = wallScene();
    NavMesh m;
    ASSERT_TRUE(m.bake(s.vertices, s.triangles));
    NavPath path = m.calculatePath({0, 0, -5}, {0, 0, 5});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);
    // The shortest way round passes the wall's end at x = 8 plus the 0.5 m radius. Each half is
    // sqrt(8.5² + 5²), about 9.86 m, so the bound is about 19.22 m after the 0.5 m allowance,
    // while a straight line would be only 10 m.
    EXPECT_GT(path.length(), 2 * std::sqrt(8.5f * 8.5f + 25.0f) - 0.5f);
    // The forbidden box is the wall grown by 0.4 m, which leaves 0.1 m of the 0.5 m radius as
    // tolerance for corners placed on the baked grid.
    for (std::size_t i = 1; i < path.corners.size(); ++i)
        EXPECT_FALSE(segmentCrossesBox(path.corners[i - 1], path.corners[i], -8.4f, 8.4f, -0.9f, 0.9f))
            << "segment " << i << " passes through the wall or within the agent radius of it";
    // The wall's top is too small an island to keep, and far above the ground.
    EXPECT_FALSE(m.samplePosition({0, 0, 0}, {0.3f, 0.3f, 0.3f}));
}

TEST(NavMeshBake, AnEnclosedTargetGivesAPartialPathToTheNearestReachablePoint) {
    Soup s;
    s.ground(20);
    // A closed pen around (10, 0, 10), walls 3 m high.
    s.box({6, 0, 6}, {14, 3, 7}).box({6, 0, 13}, {14, 3, 14}).box({6, 0, 6}, {7, 3, 14}).box({13, 0, 6}, {14, 3, 14});
    NavMesh m;
    ASSERT_TRUE(m.bake(s.vertices, s.triangles));
    NavPath path = m.calculatePath({-10, 0, -10}, {10, 0, 10});
    EXPECT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_FALSE(path.corners.empty());
    // Ends outside the pen.
    const Vec3 end = path.corners.back();
    // The box from 6 to 14 takes in the walls as well as the inner floor from 7 to 13, so an end
    // on top of a wall fails too.
    EXPECT_FALSE(end.x > 6 && end.x < 14 && end.z > 6 && end.z < 14) << end;
}

TEST(NavMeshBake, SlopesAndStepsFollowTheAgentLimits) {
    struct Case {
        const char* what;
        float rise; // over a 4 m run, or a step height when run is 0
        bool step;
        bool reachable;
    };
    // Over the 4 m run, 20 degrees rises about 1.46 m and 60 degrees about 6.93 m.
    const Case cases[] = {
        {"gentle ramp (20 deg)", 4 * std::tan(20 * Mathf::Deg2Rad), false, true},
        {"steep ramp (60 deg)", 4 * std::tan(60 * Mathf::Deg2Rad), false, false},
        {"low step (0.3 m)", 0.3f, true, true},
        {"high step (0.8 m)", 0.8f, true, false},
    };
    for (const Case& c : cases) {
        Soup s;
        s.ground(20);
        // A raised platform from z = 4 to z = 14 at height `rise`, reached from z = 0.
        if (c.step) {
            s.box({-5, 0, 0}, {5, c.rise, 14});
        } else {
            s.ramp(-5, 5, 0, 4, 0, c.rise);
            s.box({-5, c.rise - 1, 4}, {5, c.rise, 14});
        }
        // Walls on both sides of the platform, so it can only be reached over the ramp or step.
        NavMesh m;
        ASSERT_TRUE(m.bake(s.vertices, s.triangles)) << c.what;
        NavPath path = m.calculatePath({0, 0, -5}, {0, c.rise, 10});
        // The height check rejects a path that ends on the ground below: with the 0.8 m step such
        // an end is 0.8 m off.
        bool reached = path.status == NavPathStatus::Complete && !path.corners.empty() &&
                       std::fabs(path.corners.back().y - c.rise) < 0.3f;
        EXPECT_EQ(reached, c.reachable) << c.what;
    }
}

TEST(NavMeshBake, WalkabilityDoesNotDependOnWinding) {
    for (bool flipped : {false, true}) {
        Soup s;
        s.box({-10, -1, -10}, {10, 0, 10}, flipped);
        NavMesh m;
        ASSERT_TRUE(m.bake(s.vertices, s.triangles)) << "flipped " << flipped;
        auto p = m.samplePosition({0, 0.5f, 0});
        ASSERT_TRUE(p) << "flipped " << flipped;
        EXPECT_NEAR(p->y, 0, 0.15) << "flipped " << flipped;
    }
}

TEST(NavMeshBake, BadTrianglesAreSkippedWithOneErrorLine) {
    Soup s;
    s.ground(10);
    // Taken before the NaN vertex is added, so n is that vertex's index.
    const int n = static_cast<int>(s.vertices.size());
    s.vertices.push_back({std::numeric_limits<float>::quiet_NaN(), 0, 0});
    // Three bad triangles: an index past the end, a negative index, and valid indices of which one
    // names the NaN vertex. The log must report them together in one line, and the good ground
    // must still bake.
    s.triangles.insert(s.triangles.end(), {0, 1, n + 50, -1, 0, 1, 0, 1, n});
    LogCapture log;
    NavMesh m;
    EXPECT_TRUE(m.bake(s.vertices, s.triangles));
    EXPECT_EQ(log.count("skipped 3 triangle(s)"), 1);
    EXPECT_TRUE(m.samplePosition({0, 0, 0}));

    NavMesh empty;
    EXPECT_FALSE(empty.bake({}, {}));
    EXPECT_TRUE(empty.empty());
    EXPECT_FALSE(empty.samplePosition({0, 0, 0}));
    EXPECT_EQ(empty.calculatePath({0, 0, 0}, {1, 0, 1}).status, NavPathStatus::Invalid);
}

TEST(NavMeshBake, ALargeWorldGrowsItsCellsToStayInBudget) {
    Soup s;
    s.ground(1000); // 2 km across
    s.box({-300, 0, -300}, {300, 3, 300});
    NavMeshBuildSettings settings;
    // Spread over 4 km² of ground, 250,000 cells come to 16 m² each, about 4 m a side. That makes
    // some 500 cells across, well over one tile of 64.
    settings.maxCells = 250'000;
    settings.tileCells = 64;
    NavMesh m;
    ASSERT_TRUE(m.bake(s.vertices, s.triangles, settings));
    EXPECT_GT(m.bakedCellSize(), settings.cellSize);
    EXPECT_GT(m.tileCount(), 1);
    // Across the tiles, around the block in the middle.
    NavPath path = m.calculatePath({-900, 0, 0}, {900, 0, 0});
    ASSERT_EQ(path.status, NavPathStatus::Complete);
    // Going round a corner of the block at (300, 300) takes about 671 + 600 + 671 = 1942 m, so
    // 1850 m is enough to tell a detour from the straight 1800 m.
    EXPECT_GT(path.length(), 1800.0f + 50.0f);
}

TEST(NavMeshBake, RaycastStopsAtTheFirstEdge) {
    Soup s = wallScene();
    NavMesh m;
    ASSERT_TRUE(m.bake(s.vertices, s.triangles));
    // The result is the point where the ray stops: the mesh edge when something blocks it, or the
    // ray's own end when nothing does, as at x = -15.
    auto hit = m.raycast({0, 0, -5}, {0, 0, 5});
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->z, -1.0f, 0.25f); // wall face minus the agent radius
    auto clear = m.raycast({-15, 0, -5}, {-15, 0, 5});
    ASSERT_TRUE(clear);
    EXPECT_NEAR(clear->z, 5, 1e-3);
}
