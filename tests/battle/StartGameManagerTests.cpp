/*
 * Checks the start of a match: pressing ready hides the button, a countdown runs in the count
 * text, and its end lets the soldier, the gunners and the battle manager act. Most tests build the
 * map through openMap(), while the last two load scenes of their own to cover the single-player
 * manager and a scene with no manager at all. Time passes only through the test world, so each
 * text is read at a chosen moment of the countdown.
 */
#include <gtest/gtest.h>

#include "ai/Ai_Weapon.h"
#include "battle/GameManager.h"
#include "battle/GameManagerOffline.h"
#include "battle/StartGameManager.h"
#include "battle/names.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/battle/BattleFixture.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

class MatchStart : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        registerBattleTestScenes();
    }
    void openMap() {
        tw.load([](Scene& s) { buildTestMap(s); }, kTestMap);
        tw.frame();
    }
    // Looks the object up afresh on each call, because every load brings a new one. The result is
    // dereferenced unchecked, so a scene with a StartGameManager has to be loaded first.
    StartGameManager& match() { return *tw.scene().findObjectOfType<StartGameManager>(); }
    std::string countText() { return tw.scene().find("count text")->getComponent<Text>()->text; }
    Button& readyButton() { return *tw.scene().find("ready button")->getComponent<Button>(); }
    // Goes through the map's GameManager, so it is of no use in the single-player scene. The cast
    // gives null if the player script is not a FakeControl, and callers dereference the result
    // directly.
    FakeControl* soldier() { return dynamic_cast<FakeControl*>(GameManager::Instance.get()->_playerscript.get()); }
    TestWorld tw;
};

} // namespace

TEST_F(MatchStart, OfflinePressHidesTheButtonAndStartsAtOnce) {
    openMap();
    EXPECT_EQ(match().count, 3);
    EXPECT_TRUE(match().Offline);
    // Goes through the button's own click, so its wiring to the match is tested too. No frame runs
    // afterwards: everything checked below must already hold when click() returns.
    ASSERT_TRUE(readyButton().click());
    EXPECT_FALSE(tw.scene().find("ready button")) << "the button disappears at once";
    EXPECT_EQ(match().ReadyIndex, 1);
    EXPECT_EQ(countText(), "3");
    EXPECT_EQ(Settings::getString("Offline"), "true");
}

TEST_F(MatchStart, CountdownShowsThreeTwoOneTheStartWordThenNothingAndReleasesTheBattle) {
    struct Case {
        const char* language; // nullptr: none stored
        const char* word;
    };
    // No stored language and an unlisted one both fall back to "Start". Words are compared byte
    // for byte, so the trailing spaces in the Japanese, Turkish and Spanish rows count. The French
    // literal is split because a hex escape swallows every hex digit after it, and the "b" that
    // follows would be taken as one.
    const Case cases[] = {
        {nullptr, "Start"},
        {"English", "Start"},
        {"Arabic", "\xEF\xBA\x80\xEF\xBA\xAA\xEF\xBA\x91"},
        {"Russian", "\xD0\x9D\xD0\xB0\xD1\x87\xD0\xB8\xD0\xBD\xD0\xB0\xD1\x82\xD1\x8C"},
        {"Chinese", "\xE5\xBC\x80\xE5\xA7\x8B"},
        {"German", "Start"},
        {"French", "D\xC3\xA9" "but"},
        {"Japanese", "\xE5\xA7\x8B\xE3\x82\x81\xE3\x82\x8B "},
        {"Turkish", "Ba\xC5\x9F" "lang\xC4\xB1\xC3\xA7 "},
        {"Spanish", "Comienzo "},
        {"Klingon", "Start"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language ? c.language : "(none)");
        Settings::deleteAll();
        if (c.language) Settings::setString("Langauge", c.language);
        openMap();
        Ai_Weapon* gunner = tw.scene().find("gunner")->getComponent<Ai_Weapon>();
        EXPECT_FALSE(gunner->canFire) << "a gunner holds its fire until the release";
        // Calls the match's own method directly. It is not the fixture's readyButton(), which
        // returns the Button.
        match().readyButton();
        std::vector<std::string> seen;
        // The variable counts half seconds, so the samples fall at 0.5, 1.5, 2.5, 3.5 and 4.5
        // seconds. Reading in the middle of each second keeps the result clear of the moments when
        // the text changes. At 2.5 seconds the text is still "1", which makes it the last sample
        // before the release.
        for (int half = 1; half <= 9; half += 2) {
            tw.seconds(half == 1 ? 0.5f : 1.0f);
            seen.push_back(countText());
            if (half == 5) {
                // Still counting: nothing released yet.
                EXPECT_FALSE(match().carFireAi);
                EXPECT_FALSE(GameManager::Instance.get()->startGame);
                EXPECT_FALSE(soldier()->canPlay);
                EXPECT_FALSE(gunner->canFire);
            }
        }
        EXPECT_EQ(seen, (std::vector<std::string>{"3", "2", "1", c.word, ""}));
        EXPECT_TRUE(match().carFireAi);
        EXPECT_TRUE(GameManager::Instance.get()->startGame);
        EXPECT_TRUE(soldier()->canPlay);
        EXPECT_TRUE(gunner->canFire);
        EXPECT_TRUE(Ai_Weapon::Instance_Ai_Weapon.get()->canFire);
    }
}

TEST_F(MatchStart, SinglePlayerBattleReleasesItsSoldier) {
    tw.load([](Scene& s) {
        buildSinglePlayer(s);
        // The text and the match object are added by hand on top of the built scene, and CountText
        // is linked before the scene wakes.
        GameObject& text = s.createObject("count text");
        text.addComponent<Text>();
        auto* match = s.createObject("StartGameManager").addComponent<StartGameManager>();
        match->CountText = text.getComponent<Text>();
    }, kTestSinglePlayer);
    tw.frame();
    GameManagerOffline& gm = *GameManagerOffline::Instance.get();
    ASSERT_TRUE(gm.Player);
    auto* control = gm.Player->getComponent<FakeControl>();
    match().readyButton();
    // By 3.5 seconds the start word is showing and the release has happened. It must reach the
    // offline manager and the soldier that manager spawned.
    tw.seconds(3.5f);
    EXPECT_TRUE(gm.startGame);
    EXPECT_TRUE(control->canPlay);
}

// The scene holds nothing but the text and the match, so the release finds no manager, soldier or
// gunner to act on. The countdown must still run to its end, set carFireAi and clear the text.
TEST_F(MatchStart, WithoutAManagerOrGunnerTheCountdownStillEnds) {
    tw.load([](Scene& s) {
        GameObject& text = s.createObject("count text");
        text.addComponent<Text>();
        s.createObject("StartGameManager").addComponent<StartGameManager>()->CountText = text.getComponent<Text>();
    }, 60);
    tw.frame();
    match().readyButton();
    tw.seconds(4.5f);
    EXPECT_TRUE(match().carFireAi);
    EXPECT_EQ(countText(), "");
}
