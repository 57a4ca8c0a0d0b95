// Two and three players in the real main menu: rooms made, listed, joined and started
// through the lobby's screens.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/net/client/NetworkView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "lobby/FriendsFile.h"
#include "lobby/Lists.h"
#include "tests/lobby/LobbyFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

bool has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

// Counts buttons that are really on screen: a button under a hidden parent does not count, and an
// entry without one is skipped.
int kickButtonsShown(LobbyClients& c, int i) {
    int n = 0;
    for (PlayerItem* e : c.scene(i).findObjectsOfType<PlayerItem>())
        if (e->KickButton && e->KickButton->activeInHierarchy()) ++n;
    return n;
}

} // namespace

// Takes one private room through listing, a wrong password, the right one, a guest's attempts at
// the master's actions and a kick. Each part starts from the state the part before left, so their
// order matters.
TEST(LobbyRoom, PasswordRoomRefusesTheWrongPasswordAndTheMasterAloneMayStartAndKick) {
    LobbyClients c(2);
    ASSERT_TRUE(c.goOnline(0, "Alice"));
    ASSERT_TRUE(c.goOnline(1, "Bob"));
    ASSERT_TRUE(c.createRoom(0, "Fort", 4, "s3cret"));
    ASSERT_TRUE(c.room.stepUntil([&] { return has(c.roomEntries(1), "Fort"); }, 200));
    EXPECT_EQ(c.roomEntries(1).size(), 1u);

    // The lobby never sees the password.
    const net::RoomInfo& listed = c.nm(1)._roomListInfo.front();
    const net::Arg* shown = net::findProp(listed.props, "Password");
    // The property has to be present, so a missing one cannot pass for a hidden password.
    ASSERT_TRUE(shown);
    EXPECT_EQ(*shown->get<std::string>(), "");

    // A private entry asks for the password instead of joining.
    ASSERT_TRUE(c.clickRoom(1, "Fort"));
    // No frame is stepped between the click and this check: the panel opens within the click.
    EXPECT_TRUE(c.visible(1, "Room Password Panel"));
    ASSERT_TRUE(c.type(1, "Room Password", "guess"));
    ASSERT_TRUE(c.press(1, "Join Private"));
    ASSERT_TRUE(c.room.stepUntil([&] { return c.openPanel(1) == "error"; }, 100));
    EXPECT_FALSE(c.room.client(1).inRoom());
    EXPECT_NE(c.object(1, "Error Text")->getComponent<Text>()->text, "");
    // The panel joined once: pressing again without reopening it sends nothing.
    EXPECT_FALSE(c.press(1, "Join Private"));

    ASSERT_TRUE(c.press(1, "Error Back"));
    // The list has to be operable again before its entry can be clicked.
    c.room.steps(2);
    ASSERT_TRUE(c.clickRoom(1, "Fort"));
    ASSERT_TRUE(c.type(1, "Room Password", "s3cret"));
    ASSERT_TRUE(c.press(1, "Join Private"));
    // The guest's panel and the master's list change through separate messages, so the wait covers
    // both.
    ASSERT_TRUE(c.room.stepUntil([&] { return c.openPanel(1) == "Room" && c.playerEntries(0).size() == 2; }, 100));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.playerEntries(i).size(), 2u);
        EXPECT_TRUE(has(c.playerEntries(i), "Alice"));
        EXPECT_TRUE(has(c.playerEntries(i), "Bob"));
        EXPECT_EQ(c.object(i, "Room Title")->getComponent<Text>()->text, "Fort");
    }
    EXPECT_TRUE(c.visible(0, "Start Game"));
    EXPECT_FALSE(c.visible(1, "Start Game"));
    EXPECT_EQ(kickButtonsShown(c, 0), 1) << "the master may kick the other player, not itself";
    EXPECT_EQ(kickButtonsShown(c, 1), 0);
    EXPECT_TRUE(c.visible(0, "Cant Start")) << "the room is not full";

    // The other player's start, kick and load change nothing.
    c.with(1, [&] {
        // The methods are called directly because the guest's screen hides these buttons; the
        // refusal has to hold without the hiding.
        c.nm(1).StartGame();
        c.nm(1).LoadScene();
        // The master is looked up as the guest's client knows it, and must be known there, as the
        // result is dereferenced.
        c.nm(1).KickPlayer(*c.room.client(1).player(c.room.client(0).localActor()));
    });
    // The calls came from client 1, so its mark follows whatever they sent. The extra frames give
    // a wrongly started scene load time to show.
    ASSERT_TRUE(c.room.settle(1));
    c.room.steps(20);
    // Build index 0 is the main menu, so both clients are still there.
    EXPECT_EQ(c.scene(0).buildIndex(), 0);
    EXPECT_EQ(c.scene(1).buildIndex(), 0);
    EXPECT_TRUE(c.room.client(0).inRoom());

    // The master kicks from the entry's button.
    bool kicked = false;
    // The master's screen shows one Kick button at this point, as checked above, so the loop has
    // one to click.
    c.with(0, [&] {
        for (PlayerItem* e : c.scene(0).findObjectsOfType<PlayerItem>())
            if (e->KickButton && e->KickButton->activeInHierarchy())
                kicked = e->KickButton->getComponent<Button>()->click();
    });
    ASSERT_TRUE(kicked);
    // The guest must be out and the master's list must have dropped the entry; either may come
    // first.
    ASSERT_TRUE(c.room.stepUntil([&] { return !c.room.client(1).inRoom() && c.playerEntries(0).size() == 1; }, 200));
}

// Client 0 owns a room for two, client 1 fills it, and client 2 stays in the lobby to watch the
// list.
TEST(LobbyRoom, AFullRoomLeavesTheListAndComesBackWhenSomeoneLeaves) {
    LobbyClients c(3);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(c.goOnline(i, "p" + std::to_string(i)));
    ASSERT_TRUE(c.createRoom(0, "Duel", 2));
    ASSERT_TRUE(c.room.stepUntil([&] { return has(c.roomEntries(1), "Duel") && has(c.roomEntries(2), "Duel"); }, 200));
    ASSERT_TRUE(c.clickRoom(1, "Duel"));
    ASSERT_TRUE(c.room.stepUntil([&] { return c.room.client(1).inRoom(); }, 100));

    // Full: the master closes it and the third player's list drops it. The list and the master's
    // own screen hear of the join by separate ways, so wait for both.
    auto playersCount = [&] {
        const net::PropList* props = c.room.client(0).roomProperties();
        const net::Arg* count = props ? net::findProp(*props, "PlayersCount") : nullptr;
        return count && count->get<std::int32_t>() ? *count->get<std::int32_t>() : -1;
    };
    ASSERT_TRUE(c.room.stepUntil([&] { return !has(c.roomEntries(2), "Duel"); }, 200));
    // The result is left unasserted because the checks below then tell which of the two conditions
    // failed.
    c.room.stepUntil([&] { return !c.visible(0, "Cant Start") && playersCount() == 2; }, 200);
    EXPECT_EQ(c.nm(2).RoomsInLobby, 0) << "the count follows the entries on screen";
    EXPECT_FALSE(c.visible(0, "Cant Start")) << "a full room can start";
    ASSERT_TRUE(c.room.client(0).roomProperties());
    EXPECT_EQ(playersCount(), 2);

    ASSERT_TRUE(c.press(1, "Leave Room"));
    // The watcher sees the room again once the place is free, without refreshing its list.
    ASSERT_TRUE(c.room.stepUntil([&] { return has(c.roomEntries(2), "Duel"); }, 200));
    c.room.stepUntil([&] { return c.visible(0, "Cant Start"); }, 200);
    EXPECT_TRUE(c.visible(0, "Cant Start"));
    // Leaving the room ends in the lobby, so the wait needs both the main menu on screen and the
    // lobby connection behind it.
    ASSERT_TRUE(c.room.stepUntil([&] { return c.openPanel(1) == "MainMenu" && c.room.client(1).inLobby(); }, 100));
}

TEST(LobbyRoom, TheMasterStartsTheRoomsMapForEveryone) {
    LobbyClients c(2);
    ASSERT_TRUE(c.goOnline(0, "Alice"));
    ASSERT_TRUE(c.goOnline(1, "Bob"));
    // The creation screen is opened here so that the map can be chosen; createRoom() then finds it
    // open and goes on from there.
    ASSERT_TRUE(c.press(0, "Create Room"));
    ASSERT_TRUE(c.press(0, "Choose Map 1"));
    ASSERT_TRUE(c.createRoom(0, "Map One", 2));
    ASSERT_TRUE(c.room.stepUntil([&] { return has(c.roomEntries(1), "Map One"); }, 200));
    ASSERT_TRUE(c.clickRoom(1, "Map One"));
    // With two places and two players the room is full, and both screens have caught up before the
    // start.
    ASSERT_TRUE(c.room.stepUntil([&] { return c.playerEntries(0).size() == 2 && c.playerEntries(1).size() == 2; }, 100));
    // The master's own field no longer says which map: the room does.
    c.with(0, [&] { c.nm(0).mapIndex = 2; });
    ASSERT_TRUE(c.press(0, "Start Game"));
    // The room was made with map 1, so build index 1 on both clients shows that the 2 set above
    // was not used.
    ASSERT_TRUE(c.room.stepUntil([&] { return c.scene(0).buildIndex() == 1 && c.scene(1).buildIndex() == 1; }, 100));
    EXPECT_TRUE(c.room.client(0).inRoom());
    EXPECT_TRUE(c.room.client(1).inRoom());
}

TEST(LobbyRoom, AForeignLoadingScreenMessageIsIgnored) {
    LobbyClients c(2);
    ASSERT_TRUE(c.goOnline(0, "Alice"));
    ASSERT_TRUE(c.goOnline(1, "Bob"));
    ASSERT_TRUE(c.createRoom(0, "Hall", 4));
    ASSERT_TRUE(c.room.stepUntil([&] { return has(c.roomEntries(1), "Hall"); }, 200));
    ASSERT_TRUE(c.clickRoom(1, "Hall"));
    ASSERT_TRUE(c.room.stepUntil([&] { return c.openPanel(0) == "Room" && c.openPanel(1) == "Room"; }, 100));
    LogCapture log;
    // Client 1 is a guest here and sends the message itself; the target leaves out the sender, so
    // client 0 is the one to receive it.
    c.with(1, [&] { c.nm(1).getComponent<NetworkView>()->rpc("LoadingScreen", RpcTarget::Others); });
    // Once the mark has arrived, the message sent before it has too, so a panel that has not
    // changed means it was ignored.
    ASSERT_TRUE(c.room.settle(1));
    c.room.steps(5);
    EXPECT_EQ(c.openPanel(0), "Room") << "only the master client's loading screen counts";
}

TEST(LobbyRoom, AFourteenCharacterArabicNicknameReachesTheOtherPlayer) {
    LobbyClients c(2);
    // Fourteen presentation-form letters, three bytes each.
    std::string arabic;
    // The nickname is 42 bytes long. A limit of 14 counted in bytes would cut it inside the fifth
    // letter, so this passes only when characters are counted.
    for (int i = 0; i < 14; ++i) arabic += "\xEF\xBA\x8D";
    ASSERT_TRUE(c.goOnline(0, arabic));
    ASSERT_TRUE(c.goOnline(1, "Bob"));
    ASSERT_TRUE(c.createRoom(0, "Souk", 4));
    ASSERT_TRUE(c.room.stepUntil([&] { return has(c.roomEntries(1), "Souk"); }, 200));
    ASSERT_TRUE(c.clickRoom(1, "Souk"));
    ASSERT_TRUE(c.room.stepUntil([&] { return c.playerEntries(1).size() == 2; }, 100));
    // Checked on the other client's screen, so the name has been through the server and back
    // without losing a byte.
    EXPECT_TRUE(has(c.playerEntries(1), arabic));

    // Fifteen characters change nothing.
    ASSERT_TRUE(c.press(1, "Leave Room"));
    ASSERT_TRUE(c.room.stepUntil([&] { return c.openPanel(1) == "MainMenu"; }, 100));
    // Typing succeeds, so what is tested is the nickname, which stays as it was, and not whether
    // the field takes the text.
    ASSERT_TRUE(c.type(1, "Player Name", "abcdefghijklmno"));
    c.room.steps(3);
    EXPECT_EQ(c.room.client(1).nickName(), "Bob");
}

TEST(LobbyRoom, ThreeFriendsAreLookedUpOneByOneAndSurviveClearingTheSettings) {
    LobbyClients c(2);
    ASSERT_TRUE(c.goOnline(0, "Alice"));
    ASSERT_TRUE(c.goOnline(1, "Bob"));
    // Bob's is the one id of the three that belongs to a connected client; the other two stay
    // offline.
    c.with(1, [&] { c.room.client(1).setUserId("bob-id"); });
    c.room.steps(3);
    for (const char* f : {"carol-id", "bob-id", "dave-id"}) {
        ASSERT_TRUE(c.type(0, "Friend Name", f));
        ASSERT_TRUE(c.press(0, "Add Friend"));
        // One frame between the adds lets each finish before the field is filled with the next
        // name.
        c.room.step();
    }
    // The reference is kept to the end of the test, which is sound because client 0 stays in the
    // same scene throughout.
    NetworkManager& nm = c.nm(0);
    // Friends are numbered from 0 in the order they were added: carol-id is 0, bob-id is 1 and
    // dave-id is 2.
    EXPECT_EQ(nm._FriendsNumber, 3);
    EXPECT_EQ(nm._Friends.at(0), "carol-id");
    EXPECT_EQ(nm._Friends.at(2), "dave-id");
    // A second after the adds, the online one shows.
    ASSERT_TRUE(c.room.stepUntil([&] { return nm._FriendList.count("bob-id") == 1; }, 120));
    // _Friends has the three saved names, while _FriendList has an entry on screen for the one who
    // is online.
    EXPECT_EQ(nm._FriendList.size(), 1u);
    EXPECT_EQ(nm._FriendList.at("bob-id")->friendNameText->text, "bob-id");

    // Clearing the settings keeps the file, and the next add does not overwrite friend 0.
    ASSERT_TRUE(c.press(0, "Clear Settings"));
    c.room.step();
    ASSERT_TRUE(c.type(0, "Friend Name", "erin-id"));
    ASSERT_TRUE(c.press(0, "Add Friend"));
    c.room.step();
    EXPECT_EQ(nm._Friends.at(0), "carol-id");
    // With 0 to 2 taken, the new friend gets 3. Numbering that began again after the clearing
    // would have put erin-id over carol-id.
    EXPECT_EQ(nm._Friends.at(3), "erin-id");
    // Client 0's world has to be current here, because each client was given its own data folder.
    // The file then holds the three earlier friends and the new one.
    c.with(0, [&] {
        const friends::FriendMap saved = friends::read(friends::filePath());
        EXPECT_EQ(saved.size(), 4u);
    });
}

namespace {

// Client i makes an invisible room on the creation screen (a password makes it private too).
bool createInvisibleRoom(LobbyClients& c, int i, const std::string& name, int maxPlayers, const std::string& password = {}) {
    // Presses Create Room without looking at the open panel, so the client has to be on the main
    // menu, unlike with createRoom().
    if (!c.press(i, "Create Room") || !c.type(i, "Room Name", name) || !c.press(i, "Players " + std::to_string(maxPlayers)))
        return false;
    if (!password.empty()) {
        // Both switches are set before the first Create, which brings up the password question.
        // The Create after this block makes the room.
        if (!c.press(i, "Private") || !c.press(i, "Invisible") || !c.press(i, "Create")) return false;
        if (!c.type(i, "New Password", password) || !c.press(i, "Confirm Password")) return false;
    } else if (!c.press(i, "Invisible")) {
        return false;
    }
    if (!c.press(i, "Create")) return false;
    return c.room.stepUntil([&] { return c.room.client(i).inRoom() && c.openPanel(i) == "Room"; });
}

// True means that the name was typed and the button pressed, not that the room was joined. The
// caller waits for the outcome, which may be an error or a password question.
bool joinByName(LobbyClients& c, int i, const std::string& name) {
    return c.type(i, "Join Room Name", name) && c.press(i, "Join By Name");
}

// Looks at the received list as well as the entries on screen, so a room the client knows of but
// does not draw still counts as listed.
bool listed(LobbyClients& c, int i, const std::string& name) {
    for (const net::RoomInfo& r : c.nm(i)._roomListInfo)
        if (r.name == name) return true;
    return has(c.roomEntries(i), name);
}

} // namespace

// Client 0 owns the invisible room, client 1 joins it by name, client 2 searches for it and client
// 3 owns an ordinary room to compare with.
TEST(LobbyRoom, AnInvisibleRoomIsOnNoListNorRandomAndIsJoinedByItsExactName) {
    LobbyClients c(4);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(c.goOnline(i, "p" + std::to_string(i)));
    ASSERT_TRUE(createInvisibleRoom(c, 0, "Hideout", 8));
    // Made after the invisible room, so a list that has this one is recent enough to have shown
    // the other.
    ASSERT_TRUE(c.createRoom(3, "Plaza", 4));
    // The lists that show the later room leave the invisible one out.
    ASSERT_TRUE(c.room.stepUntil([&] { return has(c.roomEntries(1), "Plaza") && has(c.roomEntries(2), "Plaza"); }, 200));
    EXPECT_FALSE(listed(c, 1, "Hideout"));
    EXPECT_FALSE(listed(c, 2, "Hideout"));
    // Random join with the invisible room's own map and limit finds nothing.
    ASSERT_TRUE(c.press(2, "Random Room"));
    // Plaza takes 4 players, so a filter of 8 rules it out and leaves Hideout as the one room that
    // could match.
    ASSERT_TRUE(c.press(2, "Filter Players 8") && c.press(2, "Filter Map 2") && c.press(2, "Join Random"));
    // A random join that finds nothing leads to the creation screen.
    ASSERT_TRUE(c.room.stepUntil([&] { return c.openPanel(2) == "CreateRoom"; }, 100));
    EXPECT_FALSE(c.room.client(2).inRoom());

    // Its name, exactly: another case is another room.
    ASSERT_TRUE(joinByName(c, 1, "hideout"));
    ASSERT_TRUE(c.room.stepUntil([&] { return c.openPanel(1) == "error"; }, 100));
    EXPECT_FALSE(c.room.client(1).inRoom());
    ASSERT_TRUE(c.press(1, "Error Back"));
    c.room.steps(2);
    ASSERT_TRUE(joinByName(c, 1, "Hideout"));
    ASSERT_TRUE(c.room.stepUntil([&] { return c.openPanel(1) == "Room" && c.playerEntries(0).size() == 2; }, 100));
    EXPECT_EQ(c.playerEntries(1).size(), 2u);
    EXPECT_EQ(c.object(1, "Room Title")->getComponent<Text>()->text, "Hideout");

    // The master's share of the join (counts, open and visible) keeps it off the lists.
    ASSERT_TRUE(c.room.stepUntil([&] {
        const net::PropList* props = c.room.client(1).roomProperties();
        const net::Arg* count = props ? net::findProp(*props, "PlayersCount") : nullptr;
        return count && *count->get<std::int32_t>() == 2;
    }, 200));
    // More frames give a wrong list update time to arrive.
    c.room.steps(30);
    ASSERT_TRUE(c.press(2, "Back")) << "from the creation screen a failed random join opened";
    ASSERT_TRUE(c.press(2, "Refresh"));
    ASSERT_TRUE(c.room.stepUntil([&] { return has(c.roomEntries(2), "Plaza"); }, 200));
    EXPECT_FALSE(listed(c, 2, "Hideout"));
}

TEST(LobbyRoom, AnInvisiblePasswordRoomJoinedByNameAsksItsPassword) {
    LobbyClients c(2);
    ASSERT_TRUE(c.goOnline(0, "Alice"));
    ASSERT_TRUE(c.goOnline(1, "Bob"));
    ASSERT_TRUE(createInvisibleRoom(c, 0, "Vault", 4, "s3cret"));
    ASSERT_TRUE(joinByName(c, 1, "Vault"));
    // There is no list entry to show that the room is private, so the client learns it from the
    // answer to its join.
    ASSERT_TRUE(c.room.stepUntil([&] { return c.visible(1, "Room Password Panel"); }, 100)) << "the server says it needs one";
    EXPECT_FALSE(c.room.client(1).inRoom());
    // The name is kept for the password panel, whose join button has no list entry to take it
    // from.
    EXPECT_EQ(c.nm(1).passwordRoom(), "Vault");
    ASSERT_TRUE(c.type(1, "Room Password", "guess"));
    ASSERT_TRUE(c.press(1, "Join Private"));
    ASSERT_TRUE(c.room.stepUntil([&] { return c.openPanel(1) == "error"; }, 100)) << "a wrong one is an error";
    EXPECT_FALSE(c.room.client(1).inRoom());
    ASSERT_TRUE(c.press(1, "Error Back"));
    c.room.steps(2);
    // The second try starts again from the name, since the error closed the password panel.
    ASSERT_TRUE(joinByName(c, 1, "Vault"));
    ASSERT_TRUE(c.room.stepUntil([&] { return c.visible(1, "Room Password Panel"); }, 100));
    ASSERT_TRUE(c.type(1, "Room Password", "s3cret"));
    ASSERT_TRUE(c.press(1, "Join Private"));
    ASSERT_TRUE(c.room.stepUntil([&] { return c.openPanel(1) == "Room" && c.playerEntries(0).size() == 2; }, 100));
}

// Seven players: one entry each, in the order they came, stacked from the list's top; more
// than the list's window shows, so it scrolls by finger and wheel; only the master's screen
// has Kick buttons, one on every other player's entry.
TEST(LobbyRoom, ThePlayerListStacksEveryPlayerInOrderScrollsAndGivesOnlyTheMasterKickButtons) {
    const std::vector<std::string> nicks{"Alice", "Bob", "Carol", "Dave", "Erin", "Frank", "Grace"};
    const int n = static_cast<int>(nicks.size());
    LobbyClients c(n);
    for (int i = 0; i < n; ++i) ASSERT_TRUE(c.goOnline(i, nicks[static_cast<std::size_t>(i)]));
    ASSERT_TRUE(c.createRoom(0, "Crowd", 8));
    // Each player is in the room before the next one clicks, so the order of arrival is the order
    // of the names.
    for (int i = 1; i < n; ++i) {
        ASSERT_TRUE(c.room.stepUntil([&] { return has(c.roomEntries(i), "Crowd"); }, 200));
        ASSERT_TRUE(c.clickRoom(i, "Crowd"));
        ASSERT_TRUE(c.room.stepUntil([&] { return c.room.client(i).inRoom(); }, 100));
    }
    // A client's own join does not mean that its list is complete, so the wait goes on until each
    // of the seven screens shows seven entries.
    ASSERT_TRUE(c.room.stepUntil([&] {
        for (int i = 0; i < n; ++i)
            if (c.playerEntries(i).size() != nicks.size()) return false;
        return true;
    }, 200));
    // The layout needs frames to place new entries before their rectangles are read.
    c.room.steps(2);

    // The entries of a client's list, in the order they stand.
    auto entries = [&](int i) {
        std::vector<PlayerItem*> out;
        for (Transform* t : c.nm(i)._playerContent->children())
            if (PlayerItem* e = t->gameObject().getComponent<PlayerItem>(); e && !e->isDestroyed()) out.push_back(e);
        return out;
    };
    auto rectOf = [](GameObject& o) { return o.getComponent<RectTransform>()->worldRect(); };
    struct Screen {
        int client;
        bool master;
    };
    // The master and a player from the middle, who has entries both above and below its own.
    for (const Screen& screen : {Screen{0, true}, Screen{3, false}}) {
        SCOPED_TRACE(nicks[static_cast<std::size_t>(screen.client)]);
        std::vector<std::string> shown;
        for (PlayerItem* e : entries(screen.client)) shown.push_back(e->_playerNameText->text);
        EXPECT_EQ(shown, nicks) << "one entry per player, in the order they came";
        expectStackedInside(*c.nm(screen.client)._playerContent, nicks.size());
        int kicks = 0;
        for (PlayerItem* e : entries(screen.client)) {
            const bool own = e->_player.actorNumber == c.room.client(screen.client).localActor();
            const bool shownKick = e->KickButton && e->KickButton->activeInHierarchy();
            // The button belongs on an entry exactly when the screen is the master's and the entry
            // is another player's.
            EXPECT_EQ(shownKick, screen.master && !own) << e->_player.nickName;
            if (!shownKick) continue;
            ++kicks;
            const Rect row = rectOf(e->gameObject()), kick = rectOf(*e->KickButton);
            // The button's centre has to lie between the row's lower and upper edges, which ties
            // it to the player it would kick.
            EXPECT_TRUE(row.yMin() <= kick.center().y && kick.center().y <= row.yMax()) << "Kick on its player's row";
        }
        // Seven players give the master six buttons, and a guest none.
        EXPECT_EQ(kicks, screen.master ? n - 1 : 0);
    }

    // The window shows six entries: the seventh is cut off below it until a finger drags the
    // list up; the wheel brings the top back.
    c.with(0, [&] {
        Transform& content = *c.nm(0)._playerContent;
        // The content's parent is the visible window; the content moves behind it when scrolled.
        const Rect window = content.parent()->gameObject().getComponent<RectTransform>()->worldRect();
        // Kept from before the drag, to tell later that the list moved and that it came back.
        const float top = rectOf(entries(0).front()->gameObject()).yMax();
        EXPECT_LT(rectOf(entries(0).back()->gameObject()).yMin(), window.yMin()) << "the last entry is cut off";
        EventSystem& es = EventSystem::current();
        const Vec2 from = rectOf(entries(0).front()->gameObject()).center();
        es.press(0, from);
        // The finger moves up in twenty steps of 20 pixels, 400 in total, and is released where
        // the last step ended.
        for (int k = 1; k <= 20; ++k) es.move(0, from + Vec2{0, 20.0f * static_cast<float>(k)});
        es.release(0, from + Vec2{0, 400});
        // The new position is read after a frame, once the scroll has been applied.
        c.room.step();
        const Rect last = rectOf(entries(0).back()->gameObject());
        // The drag is longer than needed, so this also shows that the list stops at its end: the
        // last entry may not leave the window at the top.
        EXPECT_GE(last.yMin(), window.yMin() - 0.01f) << "dragged up, the last entry is in the window";
        EXPECT_LE(last.yMax(), window.yMax() + 0.01f);
        EXPECT_GT(rectOf(entries(0).front()->gameObject()).yMax(), top) << "and the first went up";
        es.scroll(window.center(), {0, 10});
        c.room.step();
        EXPECT_NEAR(rectOf(entries(0).front()->gameObject()).yMax(), top, 0.01f) << "the wheel brings the top back";
    });

    // A player who leaves takes its entry, and the others close up.
    ASSERT_TRUE(c.press(4, "Leave Room"));
    ASSERT_TRUE(c.room.stepUntil([&] { return c.playerEntries(0).size() == nicks.size() - 1; }, 200));
    // The rows close up after the entry is gone, so the positions are read two frames later.
    c.room.steps(2);
    expectStackedInside(*c.nm(0)._playerContent, nicks.size() - 1);
    std::vector<std::string> left = nicks;
    // Takes out index 4, the same player, and leaves the other six names in their old order to
    // compare with.
    left.erase(left.begin() + 4);
    std::vector<std::string> shown;
    for (PlayerItem* e : entries(0)) shown.push_back(e->_playerNameText->text);
    EXPECT_EQ(shown, left);
}
