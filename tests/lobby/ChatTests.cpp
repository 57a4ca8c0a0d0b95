// The room chat between two players in the room screen of the main menu.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lobby/ChatManager.h"
#include "tests/lobby/LobbyFixture.h"

using namespace kv;
using namespace kv::test;

namespace {

// Puts Alice (client 0) and Bob (client 1) into one room, then lets the tests type and send
// through the screen and read the line each client shows. The server and both clients advance only
// when c.room is stepped, so each exchange is followed by a bounded wait.
class RoomChat : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(c.goOnline(0, "Alice"));
        ASSERT_TRUE(c.goOnline(1, "Bob"));
        ASSERT_TRUE(c.createRoom(0, "Chatter", 4));
        // The new room has to reach Bob's list before he can click it.
        ASSERT_TRUE(c.room.stepUntil([&] { return !c.roomEntries(1).empty(); }, 200));
        ASSERT_TRUE(c.clickRoom(1, "Chatter"));
        // Each player's own chat object reaches the other.
        ASSERT_TRUE(c.room.stepUntil([&] { return chats(0) == 2 && chats(1) == 2; }, 200));
    }
    // Counts the chat objects in one client's scene: its own and the other player's copy, hence
    // two when both have arrived.
    int chats(int i) { return static_cast<int>(c.scene(i).findObjectsOfType<ChatManager>().size()); }
    std::string line(int i) { return c.object(i, "Chat Text")->getComponent<Text>()->text; }
    bool panel(int i) { return c.visible(i, "Chat Panel"); }
    // Types the line and taps Send, as a player does.
    void say(int i, const std::string& text) {
        ASSERT_TRUE(c.type(i, "Chat Input", text));
        ASSERT_TRUE(c.press(i, "Send"));
    }
    LobbyClients c{2};
};

} // namespace

TEST_F(RoomChat, ALineShowsOnBothForFiveSecondsWithTheSendersName) {
    say(1, "hello there");
    // Shown from the frame it arrives; the five seconds count in frames from there.
    ASSERT_TRUE(c.room.stepUntil([&] { return line(0) == "Bob  :  hello there"; }, 10));
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(line(i), "Bob  :  hello there");
        EXPECT_TRUE(panel(i));
    }
    EXPECT_EQ(c.object(1, "Chat Input")->getComponent<InputField>()->text(), "");
    // Sixty steps make a second: after 290 the panel must still be up, and after 310 it must be
    // gone. The ten steps either side allow for the line's arrival.
    c.room.steps(60 * 5 - 10);
    EXPECT_TRUE(panel(0));
    c.room.steps(20);
    EXPECT_FALSE(panel(0));
    EXPECT_FALSE(panel(1));
}

TEST_F(RoomChat, ASecondSendWithinFiveSecondsSendsNothing) {
    say(0, "one");
    c.room.steps(2);
    say(0, "two");
    ASSERT_TRUE(c.room.stepUntil([&] { return line(1) == "Alice  :  one"; }, 10));
    // Gives a wrongly sent "two" time to arrive; without this wait the next check could pass too
    // early.
    ASSERT_TRUE(c.room.settle(0));
    EXPECT_EQ(line(1), "Alice  :  one");
    EXPECT_EQ(c.object(0, "Chat Input")->getComponent<InputField>()->text(), "two") << "kept for later";
    c.room.steps(60 * 5);
    // Nothing is typed again: the text kept in the field is what goes out.
    ASSERT_TRUE(c.press(0, "Send"));
    EXPECT_TRUE(c.room.stepUntil([&] { return line(1) == "Alice  :  two"; }, 10));
}

TEST_F(RoomChat, ALineTheServerWouldRefuseIsRefusedHereWithAMessage) {
    say(0, std::string(600, 'x'));
    ASSERT_TRUE(c.room.settle(0));
    // The refusal appears in the sender's own chat line, and Bob's stays empty.
    EXPECT_EQ(line(0), "The line is too long to send");
    EXPECT_EQ(line(1), "");
}

TEST_F(RoomChat, AForgedLineOnAnotherPlayersChatObjectIsDropped) {
    LogCapture log;
    c.with(1, [&] {
        // Bob's client calls through its copy of Alice's chat object, which it does not own, so
        // the receiver has to compare sender and owner.
        for (ChatManager* m : c.scene(1).findObjectsOfType<ChatManager>())
            if (!m->pv->isMine()) m->pv->rpc("sendMessage", RpcTarget::Others, {Value(std::string("I am Alice"))});
    });
    ASSERT_TRUE(c.room.settle(1));
    EXPECT_EQ(line(0), "");
}
