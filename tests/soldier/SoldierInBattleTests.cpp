// The soldier in the real battle map, offline: placed by the battle manager, held until the
// release, then walked by the bot's steering through the on-screen controls.

#include <gtest/gtest.h>

#include "app/SoldierDriver.h"
#include "battle/GameManager.h"
#include "engine/input/InputSystem.h"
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
