// The battle scenes of the build list as the game ships them.
#include <gtest/gtest.h>

#include "battle/GameManager.h"
#include "battle/GameManagerOffline.h"
#include "battle/StartGameManager.h"
#include "battle/names.h"
#include "battle/networkleaveRoom.h"
#include "content/Content.h"
#include "engine/core/BuildList.h"
#include "engine/core/Messages.h"
#include "engine/net/client/NetworkView.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

// The fixture loads no scene itself; a test picks one by build index after SetUp has registered
// the content.
class BattleContent : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        content::registerAll();
    }
    // False covers three cases: no object of that name, an object without a Button, and a click
    // the button did not accept.
    bool press(const char* name) {
        GameObject* o = tw.scene().find(name);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        return b && b->click();
    }
    // Objects already destroyed can still be listed in the scene, so they are skipped. The active
    // flag is not looked at, so a model that is merely switched off still counts.
    int alive(const std::string& name) {
        int n = 0;
        for (GameObject* o : tw.scene().objects())
            if (!o->isDestroyed() && o->name() == name) ++n;
        return n;
    }
    TestWorld tw;
};

} // namespace

TEST_F(BattleContent, TheMenuStartsTheOfflineBattleAndReadyReleasesIt) {
    ASSERT_TRUE(tw.world().loadSceneNow(0));
    tw.frame();
    EXPECT_FALSE(press("Offline")) << "the menu opens on its loading panel";
    // The same press that failed on the first frame has to succeed once this time has passed.
    tw.world().runSeconds(1.1f);
    ASSERT_TRUE(press("Offline"));
    EXPECT_EQ(Settings::getString("Offline"), "true");
    ASSERT_TRUE(press("Start"));
    // The battle comes once the loading overlay has faded in over the menu.
    for (int i = 0; i < 120 && tw.scene().buildIndex() == 0; ++i) tw.frame();
    // The loop above stops after 120 frames, so a battle that never comes fails here instead of
    // hanging the test. It also stops at the first index other than 0, so a wrong scene fails here
    // too.
    ASSERT_EQ(tw.scene().buildIndex(), 2);
    tw.frame();

    GameManager* gm = GameManager::Instance.get().get();
    ASSERT_TRUE(gm);
    EXPECT_TRUE(gm->Offline);
    EXPECT_EQ(tw.scene().findAllWithTag(names::tag::Player).size(), 1u);
    EXPECT_EQ(alive("Enemy Car"), 2) << "the map's own enemy and the one the manager spawned";
    // The test chooses no vehicle, and exactly one model is then expected. The other names must
    // count 0, which means gone from the scene and not just inactive.
    for (const char* car : names::car::all) EXPECT_EQ(alive(car), std::string(car) == "MitshiL200 - 2009" ? 1 : 0) << car;
    EXPECT_TRUE(tw.scene().find("Enemy100Button"));

    ASSERT_TRUE(press("Ready Button"));
    // Long enough for the whole countdown, so the text below is read at its last value, "Start".
    tw.seconds(3.5f);
    auto* match = tw.scene().findObjectOfType<StartGameManager>();
    EXPECT_TRUE(match->carFireAi);
    EXPECT_TRUE(gm->startGame);
    EXPECT_EQ(match->CountText->text, "Start");

    // A destroyed enemy vehicle counts one kill and calls the next.
    GameObject* enemy = tw.scene().find("Enemy Car");
    // The damage goes through the message the vehicle answers to, as a negative change of health.
    sendMessage(*enemy, names::msg::ChangeHealthCarEnemy, -1000);
    tw.frame();
    EXPECT_EQ(gm->textEnemy->text, "1");
    // Two before, one destroyed and one spawned: 2 - 1 + 1 = 2.
    EXPECT_EQ(alive("Enemy Car"), 2) << "the next one came in";
    // The old pointer is only compared, never followed, because its object may be gone after the
    // frame.
    EXPECT_NE(tw.scene().find("Enemy Car"), enemy);

    // The soldier dies: its death camera takes the battle back to the menu ten seconds later.
    GameObject* soldier = tw.scene().findWithTag(names::tag::Player);
    // The camera is created by hand where the soldier stands; the soldier itself is not killed
    // here.
    tw.scene().instantiate(*Templates::find("Death Camera"), soldier->transform().position());
    // Half a second more than the camera's ten.
    tw.seconds(10.5f);
    EXPECT_EQ(tw.scene().buildIndex(), 0);
}

TEST_F(BattleContent, EveryBattleSceneHoldsWhatItsManagersUse) {
    for (int index : {1, 2}) {
        SCOPED_TRACE(index);
        ASSERT_TRUE(tw.world().loadSceneNow(index));
        GameManager* gm = tw.scene().findObjectOfType<GameManager>();
        ASSERT_TRUE(gm);
        EXPECT_EQ(gm->carsNamePrefab.size(), names::car::all.size());
        // Order matters as well as length: entry i of the manager's list has to be the model at
        // entry i of the names.
        for (std::size_t i = 0; i < names::car::all.size(); ++i)
            EXPECT_EQ(gm->carsNamePrefab[i]->name(), names::car::all[i]);
        EXPECT_EQ(gm->charsNamePrefab.size(), 4u);
        EXPECT_EQ(gm->charsNamePrefab.front()->name, "player 1");
        for (auto* list : {&gm->ammo_M4_positios, &gm->ammo_M16_positios, &gm->ammo_AKM_positios,
                           &gm->ammo_PKT_positios, &gm->ammo_RPG_positios, &gm->ammo_OUM_positios})
            EXPECT_EQ(list->size(), 4u);
        // Networked crates are held as template names, so each must resolve in the registry; the
        // local ones below are held as template pointers and need only be set.
        for (const std::string* name : {&gm->ammo_M4, &gm->ammo_M16, &gm->ammo_AKM, &gm->ammo_PKT, &gm->ammo_RPG, &gm->ammo_OUM})
            EXPECT_TRUE(Templates::find(*name)) << *name;
        for (const Template* t : {gm->ammo_M4_G, gm->ammo_M16_G, gm->ammo_AKM_G, gm->ammo_PKT_G, gm->ammo_RPG_G, gm->ammo_OUM_G})
            EXPECT_TRUE(t);
        EXPECT_TRUE(gm->EnemyPrefab);
        EXPECT_FALSE(gm->spawnPoints.empty());
        EXPECT_FALSE(gm->spawnCarsPoints.empty());
        EXPECT_FALSE(gm->EnemySpawnPoints.empty());
        EXPECT_TRUE(gm->Buildings && gm->map_Building_active && gm->map_Building_Notactive && gm->textEnemy &&
                    gm->Enemy100Button);
        auto* view = gm->getComponent<NetworkView>();
        auto* match = tw.scene().findObjectOfType<StartGameManager>();
        ASSERT_TRUE(view && match && match->getComponent<NetworkView>());
        // The two managers share a scene, so equal ids would leave their views impossible to tell
        // apart.
        EXPECT_NE(view->viewId, match->getComponent<NetworkView>()->viewId);
        EXPECT_TRUE(match->CountText && match->_ReadyButton);
        EXPECT_TRUE(tw.scene().findWithTag(names::tag::MainCamera));
    }
    ASSERT_TRUE(tw.world().loadSceneNow(3));
    auto* single = tw.scene().findObjectOfType<GameManagerOffline>();
    ASSERT_TRUE(single);
    EXPECT_EQ(single->carsName.size(), names::car::all.size());
    EXPECT_EQ(single->charsName.size(), 4u);
    EXPECT_TRUE(single->EnemyPrefab && single->textEnemy && single->ammo_OUM);
    EXPECT_EQ(single->ammo_RPG_positios.size(), 4u);
}

TEST_F(BattleContent, TheSinglePlayerBattleCountsDownFromAHundred) {
    // Stored before the scene loads, so the choice is already there when the battle's manager
    // starts.
    Settings::setString("playerSkin", "player 3");
    ASSERT_TRUE(tw.world().loadSceneNow(3));
    tw.frame();
    GameManagerOffline* gm = GameManagerOffline::Instance.get().get();
    ASSERT_TRUE(gm);
    // One frame in, the count is already one below the hundred, and the button takes off one more:
    // 100, 99, 98.
    EXPECT_EQ(gm->textEnemy->text, "99");
    ASSERT_TRUE(gm->Player);
    EXPECT_TRUE(gm->Player->compareTag(names::tag::Player));
    ASSERT_TRUE(press("Enemy100Button"));
    EXPECT_EQ(gm->textEnemy->text, "98");
    ASSERT_TRUE(press("Leave Button"));
    tw.frame();
    EXPECT_EQ(tw.scene().buildIndex(), 0);
}

TEST_F(BattleContent, TheDeathCameraTemplate) {
    const Template* t = Templates::find("Death Camera");
    ASSERT_TRUE(t);
    ASSERT_TRUE(tw.world().loadSceneNow(2));
    GameObject* cam = tw.scene().instantiate(*t);
    EXPECT_TRUE(cam->compareTag(names::tag::DeathCam));
    EXPECT_TRUE(cam->getComponent<networkleaveRoom>());
    tw.frame();
    ASSERT_TRUE(press("Play Again"));
    tw.frame();
    // Index 2 is the battle the camera was placed in: the button leads to the battle, whereas
    // waiting out the camera leads to the menu at index 0.
    EXPECT_EQ(tw.scene().buildIndex(), 2);
}
