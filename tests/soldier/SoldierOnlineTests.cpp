// The soldier in an online room (two clients on the in-process loopback): only the owner's copy
// reads input and keeps hit points; "Die", "Esaf" and "loserId" count only from the owner; the
// owner's death removes the soldier everywhere, once.

#include <gtest/gtest.h>

#include <string>

#include "battle/GameManager.h"
#include "engine/core/Log.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "tests/soldier/SoldierFixture.h"
#include "tests/support/LoopbackRoom.h"

using namespace kv;
using namespace kv::test;

namespace {

// Counts the "Die" messages that reach its object.
class DieCounter : public Component {
    KV_OPERATIONS(DieCounter)
public:
    int* count = nullptr;
    void Die() {
        if (count) ++*count;
    }
};
void DieCounter::describe(Operations<DieCounter>& ops) { ops.network(names::net::Die, &DieCounter::Die); }

struct OnlineSoldier {
    LoopbackRoom room{2};
    GameObject* owned = nullptr;
    int viewId = 0;

    explicit OnlineSoldier(const std::function<void(Scene&)>& extra = {}) {
        Settings::openInMemory();
        Settings::deleteAll();
        registerSoldierTestContent();
        Settings::setString(names::key::Offline.name, names::truth::FalseCapital);
        for (int i = 0; i < 2; ++i)
            room.world(i).loadSceneNow([extra](Scene& s) {
                buildField(s);
                if (extra) extra(s);
            });
        EXPECT_TRUE(room.joinAll("soldiers"));
        room.with(0, [&] { owned = room.client(0).instantiate("player 1", {0, 0, 0}, Quat::identity()); });
        viewId = owned->getComponent<NetworkView>()->viewId;
        EXPECT_TRUE(room.stepUntil([&] { return room.client(1).findView(viewId) != nullptr; }));
        room.steps(30);
    }
    ~OnlineSoldier() { Settings::deleteAll(); }

    GameObject* copy() {
        NetworkView* v = room.client(1).findView(viewId);
        return v ? &v->gameObject() : nullptr;
    }
    ThirdPersonUserControl& ownedControl() { return *owned->getComponent<ThirdPersonUserControl>(); }
    ThirdPersonUserControl& copyControl() { return *copy()->getComponent<ThirdPersonUserControl>(); }
};

} // namespace

TEST(SoldierOnline, RemoteCopyReadsNoInputAndKeepsNoHitPoints) {
    OnlineSoldier s;
    ThirdPersonUserControl& mine = s.ownedControl();
    ThirdPersonUserControl& theirs = s.copyControl();
    EXPECT_FALSE(mine.isRemoteCopy());
    ASSERT_TRUE(theirs.isRemoteCopy());
    // The copy shows no cameras or HUD of its own and switches its look off.
    for (std::string_view path : {content::soldier::kAimCamera, content::soldier::kCameraRig, content::soldier::kHud})
        EXPECT_FALSE(s.copy()->transform().childAtPath(path)->gameObject().activeSelf()) << path;
    EXPECT_FALSE(theirs.RotatZ->enabled());

    // A release reaching the copy changes nothing, and the second client's stick moves nothing.
    s.room.with(1, [&] { theirs.CanPlay(true); });
    EXPECT_FALSE(theirs.canPlay);
    EXPECT_FALSE(theirs.RotatZ->enabled());
    ScriptedInput input1(s.room.world(1));
    input1.axis(names::input::Vertical, 1).axis(names::input::MouseXLower, 3).tap(names::input::Jump);
    const Vec3 start = s.owned->transform().position();
    s.room.steps(60);
    EXPECT_LT(Vec3::distance(s.owned->transform().position(), start), 0.01f);
    EXPECT_LT(Vec3::distance(s.copy()->transform().position(), start), 0.05f);

    // Hits computed on the second client do not touch the copy's hit points.
    s.room.with(1, [&] { sendMessage(*s.copy(), names::msg::ChangeHealth, -100.0f); });
    s.room.steps(2);
    EXPECT_FALSE(theirs.dead);
    ASSERT_NE(s.copy(), nullptr);

    // The owner's own stick walks it, and the copy follows.
    s.room.with(0, [&] { mine.CanPlay(true); });
    ScriptedInput input0(s.room.world(0));
    input0.axis(names::input::Vertical, 1);
    s.room.steps(60);
    EXPECT_GT(s.owned->transform().position().z, 1.5f);
    EXPECT_TRUE(s.room.stepUntil(
        [&] { return Vec3::distance(s.copy()->transform().position(), s.owned->transform().position()) < 0.3f; }, 120));
}

TEST(SoldierOnline, DeathMessagesFromAnotherClientAreDropped) {
    OnlineSoldier s;
    LogCapture log;
    s.room.with(1, [&] {
        NetworkView* v = s.copy()->getComponent<NetworkView>();
        v->rpc(names::net::Die, RpcTarget::All);
        v->rpc(names::net::Esaf, RpcTarget::All);
        v->rpc(names::net::loserId, RpcTarget::MasterClient, {Value(42)});
    });
    s.room.steps(5);
    ThirdPersonUserControl& mine = s.ownedControl();
    EXPECT_FALSE(mine.dead);
    EXPECT_FALSE(mine.healthHelalTime100);
    EXPECT_EQ(mine.playerLoseId, 0);
    EXPECT_FLOAT_EQ(s.owned->getComponent<CapsuleCollider>()->height(), 1.8f);
    EXPECT_FALSE(s.copyControl().dead);
    EXPECT_TRUE(log.contains("does not own it"));
}

TEST(SoldierOnline, OwnersDeathRemovesTheSoldierEverywhereOnce) {
    OnlineSoldier s;
    int diesHere = 0, diesThere = 0;
    s.owned->addComponent<DieCounter>()->count = &diesHere;
    s.copy()->addComponent<DieCounter>()->count = &diesThere;
    // Three killing hits in one go on the owner.
    s.room.with(0, [&] {
        for (int i = 0; i < 3; ++i) sendMessage(*s.owned, names::msg::ChangeHealth, -100.0f);
    });
    EXPECT_EQ(diesHere, 1);
    EXPECT_TRUE(s.room.stepUntil([&] { return s.copy() == nullptr; }, 120));
    EXPECT_EQ(diesThere, 1);
    s.room.steps(2);
    EXPECT_EQ(s.room.world(0).scene().findAllWithTag(names::tag::DeathCam).size(), 1u);
    EXPECT_TRUE(s.room.world(1).scene().findAllWithTag(names::tag::DeathCam).empty());
    EXPECT_TRUE(s.room.world(0).scene().findAllWithTag(names::tag::Player).empty());
}

TEST(SoldierOnline, GoingDownReachesTheCopy) {
    OnlineSoldier s;
    s.room.with(0, [&] { sendMessage(*s.owned, names::msg::ChangeHealth, -95.0f); });
    EXPECT_TRUE(s.ownedControl().healthHelalTime100);
    EXPECT_TRUE(s.room.stepUntil([&] { return s.copyControl().inju; }, 60));
    EXPECT_FLOAT_EQ(s.copy()->getComponent<CapsuleCollider>()->height(), 0.6f);
}

// Every client's copy enters that client's battle-manager table under the owner's actor number,
// so a "LoseGame" finds the soldier on every client.
TEST(SoldierOnline, EveryCopyJoinsThePlayerTable) {
    OnlineSoldier s([](Scene& sc) { sc.createObject("Game Manager").addComponent<GameManager>(); });
    const std::string key = std::to_string(s.room.client(0).localActor());
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        s.room.with(i, [&] {
            GameManager* gm = GameManager::Instance.get().get();
            ASSERT_NE(gm, nullptr);
            ASSERT_EQ(gm->players.count(key), 1u);
            EXPECT_EQ(&gm->players[key]->gameObject(), i == 0 ? s.owned : s.copy());
        });
    }
    EXPECT_EQ(s.ownedControl().playerId, s.room.client(0).localActor());
    EXPECT_EQ(s.copyControl().roomPlayer.nickName, "player1");
}
