/*
 * Tests for render components and for the state around them: materials, lines, terrain, fog,
 * quality, cursor, particles and colours. Tests that need objects or settings build their own
 * TestWorld first, because static calls such as RenderSettings or Cursor act on the world that is
 * current. Each test changes state step by step and checks it on the way, so later expectations
 * depend on the calls above them. LogCapture objects are made just before the calls whose messages
 * are counted, which keeps earlier lines out of the count.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Application.h"
#include "engine/render/Color.h"
#include "engine/render/Cursor.h"
#include "engine/render/Gradient.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Terrain.h"
#include "tests/support/TestWorld.h"

namespace kv {
namespace {

TEST(Renderer, MaterialsCompareByIdentityAndInstancesAreOwnCopies) {
    test::TestWorld tw;
    auto paint = Material::create("paint 3");
    auto glass = Material::create("glass");
    auto* body = tw.object("body").addComponent<MeshRenderer>();
    auto* door = tw.object("door").addComponent<MeshRenderer>();
    // Both renderers now hold the same paint object, body in slot 0 of two and door in its only
    // slot. sharedMaterial() reads slot 0, so the comparison below is between pointers to one
    // material.
    body->setSharedMaterials({paint, glass});
    door->setSharedMaterial(paint);
    EXPECT_EQ(door->sharedMaterial(), body->sharedMaterial());
    EXPECT_NE(body->sharedMaterial(), Material::create("paint 3")); // same name, another material

    // Recolouring through material() changes this renderer's copy only.
    auto own = door->material();
    own->setColor("_Color", Color(1, 0, 0));
    EXPECT_NE(door->sharedMaterial(), paint);
    EXPECT_EQ(door->sharedMaterial(), own);
    EXPECT_EQ(door->material(), own); // made once
    EXPECT_EQ(own->name, "paint 3 (Instance)");
    EXPECT_EQ(paint->color(), Color::white());
    EXPECT_EQ(own->color(), Color(1, 0, 0));

    // Assigning puts the material itself in the slot; the next material() copies it again.
    door->setMaterial(glass);
    EXPECT_EQ(door->sharedMaterial(), glass);
    // materials() copies the material of every slot, not just the first. That side effect is what
    // the next line checks: slot 1 no longer holds glass itself.
    EXPECT_EQ(body->materials().size(), 2u);
    EXPECT_NE(body->sharedMaterials()[1], glass);

    glass->setColor("_TintColor", Color(0, 1, 0, 0.5f));
    glass->setFloat("_Glossiness", 0.8f);
    glass->renderQueue = 3002;
    EXPECT_EQ(glass->getColor("_TintColor").a, 0.5f);
    EXPECT_EQ(glass->getColor("_Missing"), Color());
    EXPECT_EQ(glass->getFloat("_Glossiness"), 0.8f);
    // With no material assigned there is nothing to copy, so material() gives null instead of
    // making an instance.
    auto* bare = tw.object("bare").addComponent<MeshRenderer>();
    EXPECT_EQ(bare->material(), nullptr);
}

TEST(LineRenderer, PointsWidthsAndBadIndices) {
    test::TestWorld tw;
    auto* line = tw.object("laser_beam").addComponent<LineRenderer>();
    EXPECT_EQ(line->positionCount(), 2);
    line->setPositionCount(3);
    line->setPosition(2, {0, 0, 10});
    line->startWidth = 0.2f;
    line->endWidth = 0.0f;
    LogCapture log;
    // Three points make 0 to 2 the valid indices. Neither 3 nor -1 may change a point, and the
    // phrase is counted once for the two calls.
    line->setPosition(3, {1, 1, 1});
    line->setPosition(-1, {1, 1, 1});
    EXPECT_EQ(log.count("out of range"), 1);
    EXPECT_EQ(line->getPosition(2), Vec3(0, 0, 10));
    EXPECT_EQ(line->getPosition(9), Vec3::zero());
    // The width runs linearly from startWidth to endWidth: halfway between 0.2 and 0.0 is 0.1.
    EXPECT_FLOAT_EQ(line->widthAt(0.5f), 0.1f);
    // A negative count is taken as zero points.
    line->setPositionCount(-4);
    EXPECT_EQ(line->positionCount(), 0);
}

TEST(Terrain, AlphamapBlocksAndLayerWeights) {
    test::TestWorld tw;
    GameObject& o = tw.object("terrain");
    o.transform().setPosition({-500, 0, -500});
    auto* t = o.addComponent<Terrain>();
    EXPECT_EQ(Terrain::activeTerrain(), t);
    TerrainData& d = *t->terrainData;
    // Width 4, height 2 and 3 layers, so the full map holds 24 weights.
    d.setAlphamapResolution(4, 2, 3);
    Alphamap all = d.getAlphamaps(0, 0, d.alphamapWidth(), d.alphamapHeight());
    EXPECT_EQ(all.size(), 4u * 2u * 3u);
    // at() takes row, column, layer, whereas getAlphamaps() and setAlphamaps() take x before y.
    // Row 1, column 3 is the last cell of this map.
    EXPECT_EQ(all.at(1, 3, 0), 1.0f); // a new map is all layer 0

    // One row of two columns. Written at x 2, y 1, its cell (0, 0) lands on row 1, column 2 and
    // its cell (0, 1) on row 1, column 3; row 0 keeps its old weights.
    Alphamap mud(1, 2, 3);
    mud.at(0, 0, 1) = 1;
    mud.at(0, 1, 2) = 0.7f;
    d.setAlphamaps(2, 1, mud);
    Alphamap after = d.getAlphamaps(0, 0, 4, 2);
    EXPECT_EQ(after.at(1, 2, 1), 1.0f);
    EXPECT_EQ(after.at(1, 2, 0), 0.0f);
    EXPECT_EQ(after.at(1, 3, 2), 0.7f);
    EXPECT_EQ(after.at(0, 2, 0), 1.0f);

    LogCapture log;
    // Starting at x 3 with a width of 2 would need column 4, one past the end. The read returns an
    // empty map and the write is refused, with one log line each.
    EXPECT_TRUE(d.getAlphamaps(3, 0, 2, 1).empty());
    d.setAlphamaps(3, 1, mud);
    EXPECT_EQ(log.lines().size(), 2u);

    // Two weights for three layers: the layer without a weight gets 0.
    d.setLayerWeights({0.2f, 0.8f});
    EXPECT_EQ(d.getAlphamaps(0, 0, 1, 1).at(0, 0, 1), 0.8f);
    EXPECT_EQ(d.getAlphamaps(0, 0, 1, 1).at(0, 0, 2), 0.0f);
    EXPECT_EQ(t->getPosition(), Vec3(-500, 0, -500));
    t->setEnabled(false);
    EXPECT_EQ(Terrain::activeTerrain(), nullptr);
}

TEST(RenderState, FogBelongsToTheSceneAndQualityCursorAndAppToTheWorld) {
    test::TestWorld tw;
    RenderSettings::setFog(true);
    RenderSettings::setFogDensity(0.1f);
    // A negative density is ignored, so 0.1 from the line above stays in force.
    RenderSettings::setFogDensity(-1.0f);
    RenderSettings::setFogColor({0.2f, 0.4f, 0.8f, 0.5f});
    EXPECT_TRUE(RenderSettings::fog());
    EXPECT_EQ(RenderSettings::fogDensity(), 0.1f);

    EXPECT_EQ(QualitySettings::getQualityLevel(), 2);
    EXPECT_EQ(QualitySettings::names()[1], "Medium");
    QualitySettings::setQualityLevel(0);
    LogCapture log;
    // Level 3 does not exist here, so the call logs a line and leaves level 0 selected.
    QualitySettings::setQualityLevel(3);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 0);
    EXPECT_EQ(log.count("quality level 3"), 1);

    Cursor::setLockState(CursorLockMode::Locked);
    Cursor::setVisible(false);
    Application::setTargetFrameRate(300);
    EXPECT_EQ(tw.world().time().targetFrameRate, 300);
    Application::openURL("https://example.org/privacy");
    EXPECT_EQ(tw.world().lastOpenedUrl, "https://example.org/privacy");
    Application::setPersistentDataPath("/tmp/korvane-test");
    EXPECT_EQ(Application::persistentDataPath(), "/tmp/korvane-test");
    Application::quit();
    EXPECT_TRUE(tw.world().quitRequested());

    tw.load([](Scene&) {}); // a new scene starts with its own fog
    EXPECT_FALSE(RenderSettings::fog());
    EXPECT_EQ(Cursor::lockState(), CursorLockMode::Locked);

    World other;
    // Makes the second world current until the end of the test. It has the defaults, untouched by
    // what was set in the first.
    WorldScope in(other);
    EXPECT_EQ(QualitySettings::getQualityLevel(), 2);
    EXPECT_TRUE(Cursor::visible());
    EXPECT_EQ(Application::targetFrameRate(), -1);
}

TEST(ParticleSystem, NonLoopingEffectStopsAfterItsDuration) {
    test::TestWorld tw(0.1f);
    GameObject& o = tw.object("explosion");
    auto* p = o.addComponent<ParticleSystem>();
    p->loop = false;
    p->duration = 0.5f;
    GameObject& smoke = tw.object("smoke");
    smoke.transform().setParent(&o.transform());
    auto* child = smoke.addComponent<ParticleSystem>();
    EXPECT_TRUE(p->isPlaying()); // plays on awake
    // Steps of 0.1 s: four frames reach 0.4 s, short of the 0.5 s duration, and six reach 0.6 s.
    // Stepping past 0.5 keeps rounding in the sum from deciding the result.
    tw.frames(4);
    EXPECT_TRUE(p->isPlaying());
    tw.frames(2);
    EXPECT_TRUE(p->isStopped());
    EXPECT_TRUE(child->isPlaying()); // loops
    // stop() also reaches particle systems on child objects, even though the parent has already
    // stopped. play(false) leaves the children alone.
    p->stop();
    EXPECT_TRUE(child->isStopped());
    p->play(false);
    EXPECT_TRUE(child->isStopped());
}

TEST(Color, GradientAndHsv) {
    Gradient g({{Color::red(), 0.0f}, {Color::green(), 1.0f}});
    EXPECT_EQ(g.evaluate(0.5f), Color(0.5f, 0.5f, 0, 1));
    // Times beyond the last key give the last key's colour, and a gradient without keys is white.
    EXPECT_EQ(g.evaluate(7.0f), Color::green());
    EXPECT_EQ(Gradient().evaluate(0.3f), Color::white());
    EXPECT_EQ(Color::hsvToRgb(0.0f, 1, 1), Color::red());
    EXPECT_EQ(Color::hsvToRgb(1.0f / 3, 1, 1).g, 1.0f);
}

} // namespace
} // namespace kv
