// The soldier in the real battle map, offline: placed by the battle manager, held until the
// release, then walked by the bot's steering through the on-screen controls; the map's ground
// under its steps and feet.

#include <gtest/gtest.h>

#include <cmath>

#include "app/SoldierDriver.h"
#include "battle/GameManager.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "soldier/FootsStepsSound.h"
#include "vehicles/FootSteps.h"
#include "vehicles/TerrainDetector.h"
#include "tests/soldier/SoldierFixture.h"

using namespace kv;
using namespace kv::test;

TEST(SoldierInBattle, BattleMapSoldierWalksOnceReleased) {
    Settings::openInMemory();
    Settings::deleteAll();
    Settings::setString(names::key::Offline.name, names::truth::True);
    registerSoldierTestContent();
    TestWorld tw;
    ASSERT_TRUE(tw.world().loadSceneNow(names::scene::Map2));
    tw.frames(2);
    GameManager* gm = GameManager::Instance.get().get();
    ASSERT_NE(gm, nullptr);
    ASSERT_TRUE(gm->_playerscript);
    GameObject& soldier = gm->_playerscript->gameObject();
    ASSERT_TRUE(soldier.compareTag(names::tag::Player));
    tw.seconds(1);
    const Vec3 start = soldier.transform().position();

    app::SoldierDriver driver;
    InputChannel& pad = tw.world().system<InputSystem>().onScreen();
    const Vec3 point = start + Vec3(4, 0, 6);
    for (int i = 0; i < 120; ++i) {
        driver.walkTo(pad, soldier.transform(), point);
        tw.frame();
    }
    EXPECT_LT(Vec3::distance(soldier.transform().position(), start), 0.05f) << "moved before the release";

    gm->CanPlay(true);
    bool arrived = false;
    for (int i = 0; i < 60 * 10 && !arrived; ++i) {
        arrived = driver.walkTo(pad, soldier.transform(), point);
        tw.frame();
    }
    EXPECT_TRUE(arrived);
    EXPECT_GT(driver.travelled(), 6.0f);
    Settings::deleteAll();
}

namespace {
// The clips a sound source played whose names start with `prefix`.
int played(const AudioSource& source, const std::string& prefix) {
    int n = 0;
    for (const AudioSource::OneShot& s : source.recentOneShots()) n += s.clip.rfind(prefix, 0) == 0;
    return n;
}
} // namespace

// On both battle maps: the ground under the soldiers' spawn is grass, the yard of the buildings
// stone and the pond's banks mud; walking over the walkable rise toward the vehicles, the
// soldier's feet rest on its slopes, its walk steps on grass and its feet sound the ground.
TEST(SoldierInBattle, TheMapsGroundSoundsTheStepsAndTheFeetRestOnTheRise) {
    for (int map : {names::scene::Map1, names::scene::Map2}) {
        SCOPED_TRACE(map);
        Settings::openInMemory();
        Settings::deleteAll();
        Settings::setString(names::key::Offline.name, names::truth::True);
        registerSoldierTestContent();
        TestWorld tw;
        ASSERT_TRUE(tw.world().loadSceneNow(map));
        tw.frames(2);
        GameManager* gm = GameManager::Instance.get().get();
        ASSERT_TRUE(gm && gm->_playerscript);
        GameObject& soldier = gm->_playerscript->gameObject();
        Scene& s = tw.scene();

        TerrainDetector ground;
        ASSERT_TRUE(ground.terrainData);
        EXPECT_EQ(ground.GetActiveTerrainTextureIdx(soldier.transform().position()), 2) << "grass at the spawn";
        EXPECT_EQ(ground.GetActiveTerrainTextureIdx(s.find("Building 1")->transform().position()), 0) << "stone";
        EXPECT_EQ(ground.GetActiveTerrainTextureIdx(s.find("Water")->transform().position() + Vec3(0, 0, 12)), 1)
            << "mud on the pond's bank";

        tw.seconds(1);
        const Transform& left = *soldier.transform().childAtPath(content::soldier::kLeftFoot);
        const Transform& right = *soldier.transform().childAtPath(content::soldier::kRightFoot);
        // Where a foot rests on the rise: its ankle 0.12 m above the walkable slope under it.
        auto onTheRise = [](const Transform& foot) {
            RaycastHit under;
            if (!Physics::raycast(foot.position() + Vec3::up(), Vec3::down(), under, 2.0f)) return false;
            return under.gameObject()->compareTag(names::tag::Walkable) && std::fabs(foot.position().y - under.point.y - 0.12f) < 0.01f;
        };
        EXPECT_FALSE(onTheRise(left) || onTheRise(right)) << "the spawn is flat";

        // Straight over the rise toward the vehicles' row, between its places.
        gm->CanPlay(true);
        const Vec3 start = soldier.transform().position();
        const float ahead = s.find("Vehicle Spawn 0")->transform().position().z > start.z ? 1.0f : -1.0f;
        const Vec3 point = start + Vec3{0, 0, 10 * ahead};
        app::SoldierDriver driver;
        InputChannel& pad = tw.world().system<InputSystem>().onScreen();
        bool arrived = false;
        int rested = 0;
        for (int i = 0; i < 60 * 10 && !arrived; ++i) {
            arrived = driver.walkTo(pad, soldier.transform(), point);
            tw.frame();
            rested += onTheRise(left) + onTheRise(right);
        }
        EXPECT_TRUE(arrived);
        EXPECT_GE(rested, 10) << "frames a foot rested on the rise on the way over it";
        const AudioSource& walk = *soldier.getComponent<FootSteps>()->audioSource;
        EXPECT_GE(played(walk, "step grass"), 6) << "two steps a second, on grass";
        EXPECT_EQ(played(walk, "step stone") + played(walk, "step mud"), 0);
        int feet = 0;
        for (const FootsStepsSound* f : soldier.getComponentsInChildren<FootsStepsSound>()) feet += played(*f->audioSource, "foot grass");
        EXPECT_GE(feet, 2) << "the feet on the ground before and beyond the rise";
        Settings::deleteAll();
    }
}
