// The rewarded advert of the shop and the game-services sign-in, on the scripted providers.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/services/GameServices.h"
#include "engine/services/RewardedAd.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "garage/Character.h"
#include "services/Kv_InstatialAd.h"
#include "services/SignInManager.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

// A shop with a balance of 20, a button with its label, and the advert component wired to both.
// The button reaches the advert through a persistent listener looked up by name, so click() takes
// the same path as a press in the scene and renaming OnGetMorePointsClicked breaks these tests.
class Advert : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        // SetUp also runs for each row of RewardTable, so the balance and language of the previous
        // row are cleared before the starting ones are written.
        Settings::deleteAll();
        Settings::setInt("Money", 20);
        // The key is spelled this way on purpose of matching: LabelsFollowTheLanguage changes the
        // same key and sees the label follow it. Change the spelling everywhere or nowhere.
        Settings::setString("Langauge", "English");
        tw.load([&](Scene& s) {
            GameObject& shopObject = s.createObject("shop");
            shop = shopObject.addComponent<Character>();
            GameObject& b = s.createObject("Get 50$");
            button = b.addComponent<Button>();
            label = s.createObject("Text", &b.transform()).addComponent<Text>();
            label->text = "Get 50$";
            ad = s.createObject("advert").addComponent<Kv_InstatialAd>();
            ad->_Charater = shop;
            ad->BtnReward = button;
            button->onClick.addPersistentListener(*ad, Name("OnGetMorePointsClicked"));
        });
        tw.frame();
        // Loading and watching end 0.5 + 1.0 = 1.5 s after a click, well inside the 3 s the tests
        // then run.
        provider().config.loadSeconds = 0.5f;
        provider().config.watchSeconds = 1.0f;
    }
    RewardedAd& provider() { return RewardedAd::instance(); }
    void watch() {
        ASSERT_TRUE(button->click());
        tw.seconds(3);
    }

    TestWorld tw;
    Character* shop = nullptr;
    Button* button = nullptr;
    Text* label = nullptr;
    Kv_InstatialAd* ad = nullptr;
};

TEST_F(Advert, RewardTable) {
    struct Case {
        const char* what;
        bool watchToEnd;
        bool failLoad;
        int presses;
        int money;
    };
    // A reward is worth 50 on top of the starting 20: one watched advert gives 70, two give 120.
    // Closing early or failing to load leaves 20, and a failure followed by a watched advert gives
    // 70, so a failure must not block the next press.
    const Case cases[] = {
        {"watched", true, false, 1, 70},    {"watched twice", true, false, 2, 120},
        {"closed early", false, false, 1, 20}, {"failed to load", true, true, 1, 20},
        {"failed, then watched", true, true, 2, 70},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Runs on top of the call the framework already made, giving each row a new scene and
        // balance. The pointers of the fixture are replaced here, so none may be kept from one row
        // to the next.
        SetUp();
        provider().config.watchToEnd = c.watchToEnd;
        for (int i = 0; i < c.presses; ++i) {
            // The failure applies to the first press alone; this is what lets the last row succeed
            // on its second.
            provider().config.failLoad = c.failLoad && i == 0;
            ASSERT_TRUE(button->click());
            // No frame has run since the click, so the button must be disabled and relabelled
            // within the click itself.
            EXPECT_FALSE(button->interactable);
            EXPECT_EQ(label->text, "Loading...");
            tw.seconds(3);
            // Whatever happened, the button is given back with its label.
            EXPECT_TRUE(button->interactable);
            EXPECT_EQ(label->text, "Get 50$");
        }
        // The balance is held twice, in the live shop and in the settings, and both must agree.
        EXPECT_EQ(shop->money, c.money);
        EXPECT_EQ(Settings::getInt("Money"), c.money);
    }
}

TEST_F(Advert, PressingAgainWhileWaitingCreditsOnce) {
    ASSERT_TRUE(button->click());
    // Called on the component directly, since the button is disabled while the advert loads. One
    // load and a balance of 70, not 120, show that the second request was dropped.
    ad->OnGetMorePointsClicked(); // a second request while the first loads
    tw.seconds(3);
    EXPECT_EQ(provider().loads(), 1u);
    EXPECT_EQ(Settings::getInt("Money"), 70);
}

TEST_F(Advert, LeavingWhileLoadingCreditsNothing) {
    ASSERT_TRUE(button->click());
    // The advert goes while its 0.5 s load is pending. The 3 s that follow pass the moment a
    // reward would have come, at 1.5 s.
    tw.scene().destroy(&ad->gameObject());
    tw.seconds(3);
    EXPECT_EQ(Settings::getInt("Money"), 20);
}

TEST_F(Advert, WithoutTheShopTheStoredBalanceIsCredited) {
    ASSERT_TRUE(button->click());
    tw.scene().destroy(&shop->gameObject());
    // The label is a child of the button's object and goes with it, so the advert ends with no
    // shop, button or label left and must still add 50 to the stored 20.
    tw.scene().destroy(&button->gameObject());
    tw.seconds(3);
    EXPECT_EQ(Settings::getInt("Money"), 70);
}

TEST_F(Advert, LabelsFollowTheLanguage) {
    Settings::setString("Langauge", "German");
    ASSERT_TRUE(button->click());
    EXPECT_EQ(label->text, "Wird geladen...");
    tw.seconds(3);
    EXPECT_EQ(label->text, "Holen Sie sich 50$");
    // With no language stored the label keeps whatever text the scene gave it, even during
    // loading.
    Settings::deleteKey("Langauge");
    label->text = "as the scene has it";
    ASSERT_TRUE(button->click());
    EXPECT_EQ(label->text, "as the scene has it");
}

// Signs in by itself when the scene starts, against a scripted provider that answers after 0.5 s.
// Tests therefore see the waiting state right after SetUp and the result after one more second.
class SignIn : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        tw.load([&](Scene& s) {
            // Set before the manager is created, so the sign-in it starts on its own already meets
            // these values.
            GameServices::instance().config.nextStatus = status;
            GameServices::instance().config.delaySeconds = 0.5f;
            GameServices::instance().config.userName = "Rana";
            GameServices::instance().config.userId = "g42";
            btn1 = &s.createObject("Sign In");
            btn2 = &s.createObject("Sign Out");
            manager = s.createObject("signin").addComponent<SignInManager>();
            manager->statusTxt = s.createObject("status").addComponent<Text>();
            manager->descriptionTxt = s.createObject("description").addComponent<Text>();
            manager->btn1 = btn1;
            manager->btn2 = btn2;
        });
        tw.frame();
    }
    std::string status_() const { return manager->statusTxt->text; }
    std::string description() const { return manager->descriptionTxt->text; }

    SignInStatus status = SignInStatus::Success;
    TestWorld tw;
    GameObject* btn1 = nullptr;
    GameObject* btn2 = nullptr;
    SignInManager* manager = nullptr;
};

TEST_F(SignIn, StartSignsInAndTheButtonsFollowTheResult) {
    EXPECT_EQ(status_(), "Authenticating...");
    EXPECT_TRUE(btn1->activeSelf());
    // The automatic sign-in may prompt once; the one behind the button, in the next test, uses
    // CanPromptAlways.
    EXPECT_EQ(GameServices::instance().lastMode(), SignInMode::CanPromptOnce);
    tw.seconds(1);
    EXPECT_EQ(status_(), "Successfully Authenticated");
    EXPECT_EQ(description(), "Hello Rana You have an ID of g42");
    EXPECT_FALSE(btn1->activeSelf());
    EXPECT_TRUE(btn2->activeSelf());
    manager->SignOutBtn();
    EXPECT_EQ(status_(), "Signed out");
    EXPECT_EQ(description(), "");
    EXPECT_TRUE(btn1->activeSelf());
    EXPECT_FALSE(btn2->activeSelf());
    // Signing out again while signed out says the same.
    manager->SignOutBtn();
    EXPECT_EQ(status_(), "Signed out");
}

TEST_F(SignIn, FailedSignInShowsItsReasonAndNoSignedInState) {
    tw.seconds(1);
    // The sign-in at the start succeeded, so signing out first is needed to show that a later
    // failure brings back none of that state.
    manager->SignOutBtn();
    GameServices::instance().config.nextStatus = SignInStatus::Canceled;
    manager->BasicSignInBtn();
    EXPECT_EQ(status_(), "Authenticating...");
    EXPECT_EQ(GameServices::instance().lastMode(), SignInMode::CanPromptAlways);
    EXPECT_FALSE(btn2->activeSelf());
    tw.seconds(1);
    EXPECT_EQ(status_(), "Failed to Authenticate");
    EXPECT_EQ(description(), "failed to Authenticate, reason for failure id Canceled");
    EXPECT_TRUE(btn1->activeSelf());
    EXPECT_FALSE(btn2->activeSelf());
    EXPECT_FALSE(GameServices::instance().isAuthenticated());
}

} // namespace
