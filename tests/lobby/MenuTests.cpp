// The main menu's panel switcher.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "lobby/Menu.h"
#include "lobby/MenuManager.h"
#include "lobby/NetworkManager.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

class MainMenuScene : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        content::registerAll();
    }
    void open() {
        ASSERT_TRUE(tw.world().loadSceneNow(0));
        tw.frame();
    }
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        for (Menu* m : tw.scene().findObjectsOfType<Menu>()) out.push_back(m->menuName);
        return out;
    }
    TestWorld tw;
};

} // namespace

TEST_F(MainMenuScene, OpensOnTheLoadingPanelThenTheMainPanelASecondLater) {
    open();
    EXPECT_EQ(shown(), std::vector<std::string>{"LoadingScreen"});
    tw.seconds(0.9f);
    EXPECT_EQ(shown(), std::vector<std::string>{"LoadingScreen"});
    tw.seconds(0.2f);
    EXPECT_EQ(shown(), std::vector<std::string>{"MainMenu"});
    MenuManager::Instance->OpenMenu("no such panel");
    EXPECT_TRUE(shown().empty());
}

TEST_F(MainMenuScene, KeepsAStoredSkinAndStoresTheFallbackOtherwise) {
    Settings::setString("playerSkin", "player 4");
    open();
    EXPECT_EQ(Settings::getString("playerSkin"), "player 4");
    Settings::deleteKey("playerSkin");
    open();
    EXPECT_EQ(Settings::getString("playerSkin"), "player 1");
}

TEST_F(MainMenuScene, OnlineStoresTheModeAndWakesOneNetworkManager) {
    Settings::setString("Offline", "true");
    open();
    tw.seconds(1.1f);
    EXPECT_FALSE(tw.scene().find("Friends")) << "offline last time: the friends panel is hidden";
    MenuManager::Instance->Online();
    MenuManager::Instance->Online();
    EXPECT_EQ(Settings::getString("Offline"), "False");
    EXPECT_EQ(tw.scene().findObjectsOfType<NetworkManager>().size(), 1u);
    EXPECT_TRUE(NetworkManager::Instance.get());
}
