// The main menu's panel switcher.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "engine/settings/Settings.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "lobby/Menu.h"
#include "lobby/MenuManager.h"
#include "lobby/NetworkManager.h"
#include "tests/lobby/LobbyFixture.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

// Loads the main menu scene into a test world and checks which panel is open, what the menu writes
// to Settings, and how listed rooms and friends are laid out and scrolled. SetUp opens an
// in-memory Settings and registers the content, and both must come before a scene load. A test
// writes any stored value it needs, then calls open(), which loads scene 0 and runs one frame.
// After 1.1 simulated seconds the loading panel has given way to the main panel.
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
    // An inactive panel is not in this list, so comparing it with a one-element vector checks both
    // that the named panel is open and that no second one is.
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
    // The two steps bracket the one-second delay: at 0.9 s the loading panel must still stand, and
    // at 0.9 + 0.2 = 1.1 s it must be gone.
    tw.seconds(0.9f);
    EXPECT_EQ(shown(), std::vector<std::string>{"LoadingScreen"});
    tw.seconds(0.2f);
    EXPECT_EQ(shown(), std::vector<std::string>{"MainMenu"});
    // An unknown name still closes the open panel and opens none, hence the empty list.
    MenuManager::Instance->OpenMenu("no such panel");
    EXPECT_TRUE(shown().empty());
}

TEST_F(MainMenuScene, KeepsAStoredSkinAndStoresTheFallbackOtherwise) {
    Settings::setString("playerSkin", "player 4");
    open();
    EXPECT_EQ(Settings::getString("playerSkin"), "player 4");
    Settings::deleteKey("playerSkin");
    // Loading the scene again with the key gone makes the menu write its fallback skin.
    open();
    EXPECT_EQ(Settings::getString("playerSkin"), "player 1");
}

TEST_F(MainMenuScene, OnlineStoresTheModeAndWakesOneNetworkManager) {
    Settings::setString("Offline", "true");
    open();
    tw.seconds(1.1f);
    EXPECT_FALSE(tw.scene().find("Friends")) << "offline last time: the friends panel is hidden";
    MenuManager::Instance->Online();
    // The second call must find the manager already awake, so the count below stays at one.
    MenuManager::Instance->Online();
    EXPECT_EQ(Settings::getString("Offline"), "False");
    EXPECT_EQ(tw.scene().findObjectsOfType<NetworkManager>().size(), 1u);
    EXPECT_TRUE(NetworkManager::Instance.get());
}

TEST_F(MainMenuScene, ListedRoomsAndFriendsStandOneUnderTheOtherInsideTheirLists) {
    Settings::setString("Notice", "true"); // the first run's notice, closed for good, lies over nothing
    open();
    tw.seconds(1.1f);
    MenuManager::Instance->Online();
    NetworkManager& nm = *NetworkManager::Instance.get();
    auto roomNamed = [](const std::string& name) {
        net::RoomInfo r;
        r.name = name;
        r.maxPlayers = 4;
        return r;
    };
    // The flag is true for the first list and false for the later ones, which change the rooms
    // already listed: 3 - 1 + 10 = 12 entries at the end.
    nm.onRoomListUpdate({roomNamed("alpha"), roomNamed("bravo"), roomNamed("charlie")}, true);
    std::vector<net::FriendInfo> friends(3);
    for (int i = 0; i < 3; ++i) {
        friends[i].userId = "friend " + std::to_string(i);
        friends[i].online = true;
    }
    nm.onFriendListUpdate(friends);
    tw.frame();
    expectStackedInside(*nm._roomContent, 3);
    expectStackedInside(*nm._FriendContent, 3);

    // A room leaving the list closes its gap.
    net::RoomInfo gone = roomNamed("alpha");
    gone.removed = true;
    nm.onRoomListUpdate({gone}, false);
    tw.frames(2);
    expectStackedInside(*nm._roomContent, 2);

    // More rooms than the list's height holds: the list grows downward and keeps them all.
    std::vector<net::RoomInfo> many;
    for (int i = 0; i < 10; ++i) many.push_back(roomNamed("room " + std::to_string(i)));
    nm.onRoomListUpdate(many, false);
    tw.frame();
    expectStackedInside(*nm._roomContent, 12);

    // The list is a scroll view: the rooms below its window are clipped out of drawing and of
    // taps, and a finger that lands on a room and drags it up brings the last ones in.
    Transform& content = *nm._roomContent;
    GameObject& view = content.parent()->gameObject();
    const Rect window = view.getComponent<RectTransform>()->worldRect();
    auto belowTheWindow = [&]() -> Transform* {
        for (Transform* t : content.children()) {
            // World y grows upward, so below the window means a centre under yMin. The c.y > 0
            // condition keeps the point above the bottom of the screen, where a finger could
            // really land.
            const Vec2 c = t->gameObject().getComponent<RectTransform>()->worldRect().center();
            if (!t->gameObject().isDestroyed() && c.y < window.yMin() && c.y > 0) return t;
        }
        return nullptr;
    };
    Transform* hidden = belowTheWindow();
    ASSERT_NE(hidden, nullptr) << "twelve rooms are more than the window shows";
    const Vec2 hiddenAt = hidden->gameObject().getComponent<RectTransform>()->worldRect().center();
    for (const RaycastResult& r : EventSystem::current().raycast(hiddenAt))
        EXPECT_FALSE(r.gameObject->transform().isChildOf(content)) << "a tap below the window reaches no room";
    const Rect last = entriesOf(content).back();
    EXPECT_LT(last.yMax(), window.yMin());

    EventSystem& es = EventSystem::current();
    const Vec2 from = entriesOf(content).front().center();
    es.press(0, from);
    // Forty steps of 50 add up to the 2000 at which the finger is released, so the release adds no
    // jump of its own. The drag is far longer than the list needs, which tests the stop at its
    // end.
    for (int i = 1; i <= 40; ++i) es.move(0, from + Vec2{0, 50.0f * static_cast<float>(i)});
    es.release(0, from + Vec2{0, 2000});
    tw.frame();
    const Rect lastNow = entriesOf(content).back();
    EXPECT_GE(lastNow.yMin(), window.yMin() - 0.01f) << "the last room is in the window";
    EXPECT_LE(lastNow.yMax(), window.yMax() + 0.01f);
    // Scrolled too far, the content's lower edge would rise above the window's. Equality means
    // that the last room rests at the bottom with no gap.
    EXPECT_NEAR(content.gameObject().getComponent<RectTransform>()->worldRect().yMin(), window.yMin(), 0.01f)
        << "and the list stops at its end";
}
