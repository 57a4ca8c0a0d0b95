/*
 * Tests for services that answer later through callbacks: rewarded ads, sign-in and chat. A test
 * sets the service's config, starts a request and then advances the TestWorld, since delays are
 * measured in its time; with config.immediate the answer comes before the call returns. The chat
 * client also needs service() to be called before its listener hears anything. Journals keep the
 * events as strings in the order they came, so comparing whole lists also catches an extra,
 * missing or misplaced event.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/ChatClient.h"
#include "engine/services/GameServices.h"
#include "engine/services/RewardedAd.h"
#include "tests/support/TestWorld.h"

namespace kv {
namespace {

// Writes down the ad's events as they happen. The handlers capture this, so a journal must stay at
// its address and be alive whenever the ad raises an event.
struct AdJournal {
    std::vector<std::string> events;
    // Handler ids in the order loaded, failed, rewarded, closed. unsubscribe() relies on the same
    // positions.
    int ids[4] = {};
    // An owner ties the handlers to a component's life; with null they stay until they are removed
    // by id.
    void subscribe(RewardedAd& ad, Component* owner = nullptr) {
        ids[0] = ad.onLoaded.add(owner, [this] { events.push_back("loaded"); });
        ids[1] = ad.onFailedToLoad.add(owner, [this](const std::string& why) { events.push_back("failed " + why); });
        ids[2] = ad.onRewarded.add(owner, [this](const AdReward& r) { events.push_back("reward " + std::to_string(r.amount)); });
        ids[3] = ad.onClosed.add(owner, [this] { events.push_back("closed"); });
    }
    void unsubscribe(RewardedAd& ad) {
        ad.onLoaded.remove(ids[0]);
        ad.onFailedToLoad.remove(ids[1]);
        ad.onRewarded.remove(ids[2]);
        ad.onClosed.remove(ids[3]);
    }
};

TEST(RewardedAd, LoadsShowsAndRewardsAfterItsDelays) {
    test::TestWorld tw(0.1f);
    RewardedAd& ad = tw.world().system<RewardedAd>();
    // 0.3 s is three frames of 0.1 s: nothing may arrive after two, and the third brings the load.
    ad.config.loadSeconds = 0.3f;
    ad.config.watchSeconds = 1.0f;
    ad.config.reward.amount = 50;
    AdJournal j;
    j.subscribe(ad);
    // show() is called here from inside the onLoaded event, so the ad must already count as loaded
    // while its handlers run.
    ad.onLoaded.add([&] {
        if (ad.isLoaded()) ad.show(); // as the shop does: play as soon as it has loaded
    });
    ad.initialize("app");
    ad.load("unit");
    ad.load("unit"); // already loading: ignored
    tw.frames(2);
    EXPECT_TRUE(j.events.empty());
    tw.frame();
    EXPECT_EQ(j.events, std::vector<std::string>{"loaded"});
    EXPECT_TRUE(ad.isShowing());
    tw.seconds(1.0f);
    EXPECT_EQ(j.events, (std::vector<std::string>{"loaded", "reward 50", "closed"}));
    // The repeated load() above did not count as a second one.
    EXPECT_EQ(ad.loads(), 1u);
    EXPECT_EQ(ad.rewards(), 1u);
}

TEST(RewardedAd, FailuresEarlyClosesAndRemovedHandlers) {
    test::TestWorld tw;
    RewardedAd& ad = tw.world().system<RewardedAd>();
    // Results now come inside load() and show(), so no frames are needed between the calls below.
    ad.config.immediate = true;
    AdJournal j;
    j.subscribe(ad);
    ad.load("unit"); // not initialised
    ad.initialize("app");
    ad.config.failLoad = true;
    ad.load("unit");
    ad.config.failLoad = false;
    // Closing early gives "closed" without a reward before it.
    ad.config.watchToEnd = false;
    ad.load("unit");
    ad.show();
    ad.show(); // nothing loaded any more
    EXPECT_EQ(j.events, (std::vector<std::string>{"failed Not initialised", "failed No fill", "loaded", "closed"}));

    // Handlers owned by a removed component never run; unsubscribed ones neither.
    GameObject& shop = tw.object("shop");
    AdJournal owned, dropped;
    owned.subscribe(ad, shop.addComponent<Component>());
    dropped.subscribe(ad);
    dropped.unsubscribe(ad);
    destroy(&shop);
    // A frame passes after the destroy call, before the ad raises its next events.
    tw.frame();
    // Watched to the end, the ad raises loaded, rewarded and closed, so the empty lists below
    // cover three of the four handlers.
    ad.config.watchToEnd = true;
    ad.load("unit");
    ad.show();
    EXPECT_TRUE(owned.events.empty());
    EXPECT_TRUE(dropped.events.empty());
}

TEST(GameServices, SignInCompletesLaterWithTheConfiguredStatus) {
    test::TestWorld tw(0.1f);
    GameServices& gs = tw.world().system<GameServices>();
    std::vector<SignInStatus> results;
    // Without initialize() the callback still runs, with NotInitialized as its answer.
    gs.authenticate(SignInMode::CanPromptOnce, [&](SignInStatus s) { results.push_back(s); });
    tw.frames(5);
    EXPECT_EQ(results, std::vector<SignInStatus>{SignInStatus::NotInitialized});

    gs.initialize({});
    gs.activate();
    gs.authenticate(SignInMode::CanPromptAlways, [&](SignInStatus s) { results.push_back(s); });
    // The answer is due after 0.5 s: four frames are too few and the fifth delivers it.
    tw.frames(4);
    EXPECT_EQ(results.size(), 1u);
    EXPECT_FALSE(gs.isAuthenticated());
    tw.frame();
    // Must stop the test on failure, because results[1] is read next.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[1], SignInStatus::Success);
    EXPECT_EQ(gs.localUserName(), "Player");

    gs.signOut();
    EXPECT_FALSE(gs.isAuthenticated());
    EXPECT_EQ(gs.localUserId(), "");
    gs.config.nextStatus = SignInStatus::Canceled;
    // The callback runs before authenticate() returns, so results.back() is already this answer.
    gs.config.immediate = true;
    gs.authenticate(SignInMode::CanPromptAlways, [&](SignInStatus s) { results.push_back(s); });
    EXPECT_EQ(signInStatusName(results.back()), "Canceled");

    // A menu that left the scene before the answer is not called back.
    gs.config.immediate = false;
    GameObject& menu = tw.object("menu");
    bool called = false;
    // The last argument names the owner of the callback. The menu is destroyed while the request
    // is pending, and the full second that follows is longer than the 0.5 s delay seen above.
    gs.authenticate(SignInMode::CanPromptOnce, [&](SignInStatus) { called = true; }, menu.addComponent<Component>());
    destroy(&menu);
    tw.seconds(1.0f);
    EXPECT_FALSE(called);
}

struct ChatJournal : ChatListener {
    std::vector<std::string> events;
    void onConnected() override { events.push_back("connected"); }
    void onDisconnected() override { events.push_back("disconnected"); }
};

TEST(ChatClient, ConnectsWhenServicedOrFailsWhenUnreachable) {
    test::TestWorld tw(0.1f);
    ChatJournal listener;
    ChatClient client(&listener);
    // An empty first argument is refused at once. The third call is refused as well, because the
    // second one is still connecting.
    EXPECT_FALSE(client.connect("", "1.0", "user"));
    EXPECT_TRUE(client.connect("chat-app", "1.0", "user"));
    EXPECT_FALSE(client.connect("chat-app", "1.0", "user"));
    // frame() moves the time on and service() hands the result to the listener, so both are needed
    // in each round.
    for (int i = 0; i < 3; ++i) {
        tw.frame();
        client.service();
    }
    EXPECT_TRUE(client.connected());
    EXPECT_EQ(listener.events, std::vector<std::string>{"connected"});

    ChatService::instance().config.reachable = false;
    ChatJournal other;
    ChatClient offline(&other);
    offline.connect("chat-app", "1.0", "user");
    tw.seconds(1.0f);
    // One service() call after the wait is enough to report the failure, and it is reported once,
    // as a disconnect.
    offline.service();
    EXPECT_EQ(offline.state(), ChatState::Disconnected);
    EXPECT_EQ(other.events, std::vector<std::string>{"disconnected"});
}

} // namespace
} // namespace kv
