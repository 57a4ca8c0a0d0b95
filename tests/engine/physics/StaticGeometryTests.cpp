/*
 * Reads back the triangles that collectStaticGeometry writes to a vertex list and an index list,
 * three indices per triangle. One scene sets solids that must be exported beside objects that must
 * not, and checks count, placement and winding; another does the same for a capsule and a height
 * grid. The last test stays with the mesh collider itself and how it takes unusable indices.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/StaticGeometry.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace kv::test {
namespace {

using StaticGeometry = PhysicsFixture;

TEST_F(StaticGeometry, ExportsStaticAndKinematicSolidsInWorldSpace) {
    GameObject& wall = make("wall", {10, 1, 0});
    // The turn swaps the box's x and z extents; an export that ignored rotation would give x 8 to
    // 12 and z -0.5 to 0.5.
    wall.transform().setRotation(Quat::euler(0, 90, 0));
    box(wall, {4, 2, 1});
    GameObject& lift = make("lift", {0, 0, 0});
    box(lift, {1, 1, 1});
    body(lift, true);
    // Left out: a moving body, a trigger, a disabled collider, a controller.
    GameObject& crate = make("crate", {50, 0, 0});
    box(crate, {1, 1, 1});
    body(crate);
    GameObject& zone = make("zone", {60, 0, 0});
    box(zone, {1, 1, 1}, true);
    GameObject& off = make("off", {70, 0, 0});
    box(off, {1, 1, 1})->setEnabled(false);
    make("walker", {80, 0, 0}).addComponent<CharacterController>();

    std::vector<Vec3> v;
    std::vector<int> t;
    collectStaticGeometry(tw.scene(), v, t);
    // Wall and lift at 12 triangles each make 72 indices, so anything else exported shows up here.
    // It is an ASSERT because the loops below index t up to fixed positions.
    ASSERT_EQ(t.size(), 2u * 12u * 3u);
    for (int i : t) ASSERT_TRUE(i >= 0 && i < static_cast<int>(v.size()));
    // The wall turned 90 degrees: 1 deep along x, 4 wide along z.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    // Takes the first 36 indices as the wall's, which holds only while objects are exported in the
    // order they were made.
    for (std::size_t k = 0; k < 36; ++k) {
        const Vec3& p = v[static_cast<std::size_t>(t[k])];
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    EXPECT_NEAR(minX, 9.5f, 1e-4f);
    EXPECT_NEAR(maxX, 10.5f, 1e-4f);
    EXPECT_NEAR(minZ, -2.0f, 1e-4f);
    EXPECT_NEAR(maxZ, 2.0f, 1e-4f);
    // Every face points out of its box: cross(b - a, c - a) away from the centre.
    for (std::size_t k = 0; k < t.size(); k += 3) {
        Vec3 a = v[static_cast<std::size_t>(t[k])], b = v[static_cast<std::size_t>(t[k + 1])],
             c = v[static_cast<std::size_t>(t[k + 2])];
        Vec3 centre = k < 36 ? Vec3{10, 1, 0} : Vec3{0, 0, 0};
        EXPECT_GT(Vec3::dot(Vec3::cross(b - a, c - a), (a + b + c) / 3.0f - centre), 0.0f);
    }
}

TEST_F(StaticGeometry, RoundShapesAndMeshesAreIncluded) {
    GameObject& pillar = make("pillar", {0, 0, 0});
    pillar.addComponent<CapsuleCollider>(0.5f, 3.0f);
    GameObject& ground = make("ground", {0, 0, 0});
    // 3 by 3 samples span 2 by 2 cells of two triangles each, hence the 8 expected below.
    ground.addComponent<MeshCollider>()->setHeightGrid(3, 3, std::vector<float>(9, 0.0f), {10, 1, 10});
    std::vector<Vec3> v;
    std::vector<int> t;
    collectStaticGeometry(tw.scene(), v, t);
    float top = -1e9f;
    int groundTris = 0;
    for (std::size_t k = 0; k < t.size(); k += 3) {
        Vec3 a = v[static_cast<std::size_t>(t[k])], b = v[static_cast<std::size_t>(t[k + 1])],
             c = v[static_cast<std::size_t>(t[k + 2])];
        top = std::max({top, a.y, b.y, c.y});
        if (a.y == 0 && b.y == 0 && c.y == 0) {
            ++groundTris;
            EXPECT_GT(Vec3::cross(b - a, c - a).y, 0.0f) << "ground faces up";
        }
    }
    // The capsule's height of 3 includes its caps and is centred on y 0, so it ends at 1.5.
    EXPECT_NEAR(top, 1.5f, 1e-3f);
    EXPECT_EQ(groundTris, 8);
}

TEST(MeshColliderInput, BadIndicesAreDroppedWithOneLine) {
    TestWorld tw;
    LogCapture log;
    auto* m = tw.object("m").addComponent<MeshCollider>();
    // Only the first triangle is usable: 5 is past the three vertices and -1 is negative. Two
    // dropped triangles still give a single log line.
    m->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 2, 1, 0, 5, 1, -1, 0, 1});
    EXPECT_EQ(m->triangles().size(), 3u);
    EXPECT_EQ(log.count("bad vertex indices"), 1);
}

} // namespace
} // namespace kv::test
