// The driver's small features: the window panel and the window mover, breakable glass, head,
// reversing and brake lights, and the two horns; alone and between two clients.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/Effects.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/net/protocol/Limits.h"
#include "engine/physics/WheelCollider.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/render/Renderer.h"
#include "tests/vehicles/SeatRoom.h"
#include "vehicles/Car_U_BreakL.h"
#include "vehicles/FrontLights.h"
#include "vehicles/HornTutorial.h"
#include "vehicles/ReversLight.h"
#include "vehicles/glassManager.h"
#include "vehicles/glassUpDown.h"
#include "vehicles/healtglass.h"
#include "vehicles/healthofwheel.h"
#include "vehicles/horn_play.h"

using namespace kv;
using namespace kv::test;

namespace {

// The window panel of the battle screen and what it shows.
struct Panel {
    glassManager& m;
    bool shown(const Ref<GameObject>& o) const { return o && o->activeSelf(); }
    // Which of: window buttons 1-4, close1, close2, open, Up, left, Down are shown, as a word.
    std::string visible() const {
        std::string out;
        const Ref<GameObject>* all[] = {&m.glass1, &m.glass2, &m.glass3, &m.glass4, &m.close1,
                                        &m.close2, &m.open,   &m.Up,     &m.left,   &m.Down};
        const char* marks = "1234cCoUlD";
        for (int i = 0; i < 10; ++i) out += shown(*all[i]) ? marks[i] : '.';
        return out;
    }
    std::string picked() const {
        std::string out;
        for (int w = 1; w <= 4; ++w) out += m.selected(w) ? char('0' + w) : '.';
        return out;
    }
};

glassManager& panelOf(Scene& s) {
    GameObject* ui = s.findWithTag(names::tag::UiControll);
    return *ui->transform().childAtPath(glassManager::kPanelPath)->gameObject().getComponent<glassManager>();
}

// The driver takes the wheel of the fixture's first truck.
void drive(VehicleWorld& w) {
    w.moveTo(w.doorOf(w.driverSeat()));
    w.tap(names::input::Drive);
    ASSERT_TRUE(w.driverSeat().InTheCar);
}

// Counts the horn's network messages that reach this copy of a vehicle.
class HornMessages : public Component {
    KV_OPERATIONS(HornMessages)
public:
    int start = 0, courtanun = 0, stop = 0, play = 0, halt = 0;
    void StartHorn() { ++start; }
    void COURTANUN() { ++courtanun; }
    void StopHorn() { ++stop; }
    void hornplay() { ++play; }
    void hornstop() { ++halt; }
};

void HornMessages::describe(Operations<HornMessages>& ops) {
    ops.network(names::net::StartHorn, &HornMessages::StartHorn);
    ops.network(names::net::COURTANUN, &HornMessages::COURTANUN);
    ops.network(names::net::StopHorn, &HornMessages::StopHorn);
    ops.network(names::net::hornplay, &HornMessages::hornplay);
    ops.network(names::net::hornstop, &HornMessages::hornstop);
}

} // namespace

TEST(GlassPanel, ButtonsShowWhatTheVehicleHasAndSelectionsAddUp) {
    struct Case {
        const char* what;
        bool twoWindows, fourWindows;
        std::vector<void (glassManager::*)()> presses;
        const char* visible; // 1234 cC o U l D
        const char* picked;
        const char* number;
    } cases[] = {
        {"at start only the open button", false, false, {}, "......o...", "....", ""},
        {"open, two windows", true, false, {&glassManager::Open}, "12..c.....", "....", ""},
        {"open, four windows", false, true, {&glassManager::Open}, "1234c.....", "....", ""},
        {"open, no windows", false, false, {&glassManager::Open}, "....c.....", "....", ""},
        {"window 1 brings the adjust controls", true, true, {&glassManager::Open, &glassManager::Glass1},
         ".....C.UlD", "1...", "1"},
        {"window 3 keeps its own button", true, true, {&glassManager::Open, &glassManager::Glass3},
         "..3..C.UlD", "..3.", "3"},
        {"selections add up", true, true, {&glassManager::Open, &glassManager::Glass3, &glassManager::Glass1},
         ".....C.UlD", "1.3.", "1"},
        {"close clears them", true, true, {&glassManager::Open, &glassManager::Glass2, &glassManager::Close},
         "......o...", "....", "2"},
        {"open again clears them", true, true, {&glassManager::Open, &glassManager::Glass4, &glassManager::Open},
         "1234c.....", "....", "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VehicleWorld w;
        Panel p{panelOf(w.tw.scene())};
        p.m.glass2b = c.twoWindows;
        p.m.glass4b = c.fourWindows;
        for (auto press : c.presses) (p.m.*press)();
        EXPECT_EQ(p.visible(), c.visible);
        EXPECT_EQ(p.picked(), c.picked);
        EXPECT_EQ(p.m.text->text, c.number);
    }
    VehicleWorld w;
    glassManager& m = panelOf(w.tw.scene());
    for (GameObject* b : {m.glass1.get(), m.close1.get(), m.open.get(), m.Down.get()}) {
        ASSERT_NE(b, nullptr);
        EXPECT_FLOAT_EQ(b->getComponent<Image>()->alphaHitTestMinimumThreshold, glassManager::kTouchAlpha) << b->name();
    }
}

// The window mover on its own: four windows, the panel's picks, "GlassUp" held.
TEST(WindowMover, OffsetsStopAtTheLimitsAndOnlyAllowedWindowsMove) {
    struct Case {
        const char* what;
        bool front, rear;   // glassTD, glassFD
        float up;           // "GlassUp"
        int frames;
        float expect[4];
    } cases[] = {
        {"held down: 10 a frame", true, true, 1, 3, {-30, -30, -30, -30}},
        {"held down long: stops at -45", true, true, 1, 40, {-45, -45, -45, -45}},
        {"held up long: stops at 45", true, true, -1, 40, {45, 45, 45, 45}},
        {"front windows locked", false, true, 1, 40, {0, 0, -45, -45}},
        {"rear windows locked", true, false, 0.5f, 2, {-10, -10, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VehicleWorld w;
        glassManager& panel = panelOf(w.tw.scene());
        panel.glass2b = panel.glass4b = true;
        panel.Open();
        for (auto pick : {&glassManager::Glass1, &glassManager::Glass2, &glassManager::Glass3, &glassManager::Glass4})
            (panel.*pick)();
        GameObject& car = w.tw.scene().createObject("Mover");
        auto* mover = car.addComponent<glassUpDown>();
        mover->glassTD = c.front;
        mover->glassFD = c.rear;
        for (int i = 0; i < 4; ++i) mover->_transform.emplace_back(&w.tw.scene().createObject("W", &car.transform()));
        w.tw.frame();
        w.input.axis(names::input::GlassUp, c.up);
        w.tw.frames(c.frames);
        w.input.axis(names::input::GlassUp, 0);
        w.tw.frames(2);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(mover->offset(i + 1), c.expect[i]) << "window " << i + 1;
            EXPECT_FLOAT_EQ(mover->_transform[static_cast<std::size_t>(i)]->transform().localPosition().y, c.expect[i]);
        }
        EXPECT_TRUE(mover->glass1 && mover->glass4) << "the picks are copied while the control is held";
    }
}

// On the truck: the seat tells the panel which windows there are and switches the mover;
// lowering window 1 moves that door's window.
TEST(WindowMover, TheDriverLowersTheTrucksWindowFromThePanel) {
    VehicleWorld w;
    glassManager& panel = panelOf(w.tw.scene());
    auto& mover = *w.truck().getComponent<glassUpDown>();
    EXPECT_FALSE(mover.enabled());
    drive(w);
    EXPECT_TRUE(panel.glass2b);
    EXPECT_FALSE(panel.glass4b) << "a single cab has two windows";
    EXPECT_TRUE(mover.enabled());
    EXPECT_EQ(w.spy().count(names::msg::GlassOn), 1);
    panel.Open();
    panel.Glass1();
    w.input.axis(names::input::GlassUp, 1);
    w.tw.frames(10);
    w.input.axis(names::input::GlassUp, 0);
    EXPECT_FLOAT_EQ(mover.offset(1), -45);
    EXPECT_FLOAT_EQ(mover.offset(2), 0);
    EXPECT_FLOAT_EQ(mover._transform[0]->transform().localPosition().y, -45);
    w.tap(names::input::Drive);
    EXPECT_FALSE(mover.enabled());
}

TEST_F(SeatRoom, BothClientsSeeTheDriversWindowsAndOnlyTheDriverMovesThem) {
    toDoor(1);
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return ridesIn(0, 1); }));
    room.with(1, [&] {
        glassManager& panel = panelOf(room.world(1).scene());
        panel.Open();
        panel.Glass1();
    });
    inputs[1]->axis(names::input::GlassUp, 1);
    room.steps(2);
    inputs[1]->axis(names::input::GlassUp, 0);
    room.steps(5);
    auto windowOf = [&](int w) { return truck(w).getComponent<glassUpDown>()->_transform[0]->transform().localPosition().y; };
    EXPECT_FLOAT_EQ(windowOf(1), -20);
    EXPECT_FLOAT_EQ(windowOf(0), -20) << "the other client shows the driver's window";

    // Client 0 (the master, not the driver) cannot move them, directly or by holding the control.
    LogCapture log;
    room.with(0, [&] {
        truck(0).getComponent<NetworkView>()->rpc(names::net::glass[0], RpcTarget::All, {Value(-5.0f)});
    });
    inputs[0]->axis(names::input::GlassUp, 1);
    room.steps(5);
    inputs[0]->axis(names::input::GlassUp, 0);
    room.steps(3);
    EXPECT_FLOAT_EQ(windowOf(0), -20);
    EXPECT_FLOAT_EQ(windowOf(1), -20);
    EXPECT_TRUE(log.contains("from a player who does not drive"));
}

TEST_F(SeatRoom, AShotPaneBreaksOnceForTheRoom) {
    auto panesOf = [&](int w) { return truck(w).getComponentsInChildren<healtglass>(true); };
    auto shatters = [&](int w) {
        int n = 0;
        for (GameObject* o : room.world(w).scene().objects())
            if (!o->isDestroyed() && o->name().find(content::effects::GlassShatter) != std::string::npos) ++n;
        return n;
    };
    ASSERT_EQ(panesOf(0).size(), 2u);
    // Every client runs the hit on its own copy of the pane.
    for (int w : {1, 0})
        room.with(w, [&] { sendMessage(panesOf(w)[0]->gameObject(), names::msg::ChangeHealth, -150.0f); });
    ASSERT_TRUE(room.stepUntil([&] { return panesOf(0).size() == 1 && panesOf(1).size() == 1; }))
        << "the pane is gone on both";
    room.steps(5);
    EXPECT_EQ(shatters(0), 1);
    EXPECT_EQ(shatters(1), 1);
}

// A player who joins later sees the windows where the driver put them and the broken pane gone:
// told by the driver while it drives, by the truck's owner (the master) once nobody drives. The
// driver is not the master, so the master removes the pane for the room on the driver's word.
TEST_F(SeatRoom, ALateJoinerSeesTheWindowsAndTheBrokenPanes) {
    auto windowOf = [&](int w) { return truck(w).getComponent<glassUpDown>()->_transform[0]->transform().localPosition().y; };
    auto panesOf = [&](int w) { return truck(w).getComponentsInChildren<healtglass>(true).size(); };
    toDoor(1);
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return ridesIn(0, 1); }));
    room.with(1, [&] {
        glassManager& panel = panelOf(room.world(1).scene());
        panel.Open();
        panel.Glass1();
    });
    inputs[1]->axis(names::input::GlassUp, 1);
    room.steps(3);
    inputs[1]->axis(names::input::GlassUp, 0);
    ASSERT_TRUE(room.stepUntil([&] { return windowOf(0) == -30 && windowOf(1) == -30; }));
    // The second pane is shot: every client runs the hit on its own copy.
    for (int w : {1, 0})
        room.with(w, [&] {
            sendMessage(truck(w).getComponentsInChildren<healtglass>(true)[1]->gameObject(), names::msg::ChangeHealth, -150.0f);
        });
    ASSERT_TRUE(room.stepUntil([&] { return panesOf(0) == 1 && panesOf(1) == 1; })) << "the pane is gone on both";
    // And a tyre: gone, its wheel flat.
    auto tyresOf = [&](int w) { return truck(w).getComponentsInChildren<healthofwheel>(true); };
    const float flatRadius = tyresOf(0)[0]->WheelRaduis;
    WheelCollider* flatWheel[3] = {};
    for (int w = 0; w < room.size(); ++w) flatWheel[w] = tyresOf(w)[0]->WheelCo.get();
    for (int w : {1, 0}) room.with(w, [&] { sendMessage(tyresOf(w)[0]->gameObject(), names::msg::ChangeHealth, -150.0f); });
    ASSERT_TRUE(room.stepUntil([&] { return tyresOf(0).size() == 3 && tyresOf(1).size() == 3; }));
    ASSERT_GT(flatWheel[2]->radius(), flatRadius + 0.05f);

    auto join = [&] {
        room.client(2).joinRoom("seats");
        ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && soldierOf(2, 1); }));
        room.steps(10);
    };
    // While the driver sits.
    join();
    ASSERT_TRUE(room.stepUntil([&] { return ridesIn(2, 1); }));
    EXPECT_FLOAT_EQ(windowOf(2), -30) << "the driver's window";
    EXPECT_EQ(panesOf(2), 1u) << "the broken pane is gone";
    EXPECT_EQ(tyresOf(2).size(), 3u) << "the shot tyre is gone";
    EXPECT_NEAR(flatWheel[2]->radius(), flatRadius, 1e-4f) << "its wheel flat";
    EXPECT_FLOAT_EQ(truck(2).getComponent<glassUpDown>()->_transform[1]->transform().localPosition().y, 0);

    // Again with a fresh battlefield, after the driver stood up: the master tells it now.
    room.client(2).leaveRoom();
    ASSERT_TRUE(room.stepUntil([&] { return !room.client(2).inRoom() && room.client(0).roomPlayerCount() == 2; }));
    room.world(2).loadSceneNow(kScene);
    ASSERT_FLOAT_EQ(windowOf(2), 0);
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return !ridesIn(0, 1); }));
    join();
    room.steps(10);
    EXPECT_FALSE(ridesIn(2, 1));
    EXPECT_FLOAT_EQ(windowOf(2), -30);
    EXPECT_EQ(panesOf(2), 1u);
    for (int w : {0, 1}) EXPECT_FLOAT_EQ(windowOf(w), -30) << "client " << w << " unchanged";

    // Only a part's owner has the master remove it: the joiner, who owns nothing of the truck, cannot.
    LogCapture log;
    room.with(2, [&] {
        truck(2).getComponentsInChildren<healtglass>(true)[0]->getComponent<NetworkView>()->rpc("RemoveForOwner",
                                                                                                RpcTarget::MasterClient);
    });
    room.steps(10);
    for (int w : {0, 1, 2}) EXPECT_EQ(panesOf(w), 1u) << "client " << w;
    EXPECT_TRUE(log.contains("who does not control it"));
}

TEST(Glass, APaneBreaksOnceAndTheHealthIsOneValueForEveryPane) {
    VehicleWorld w;
    auto panes = w.truck().getComponentsInChildren<healtglass>(true);
    ASSERT_EQ(panes.size(), 2u);
    sendMessage(panes[0]->gameObject(), names::msg::ChangeHealth, -60.0f);
    EXPECT_EQ(healtglass::currentHealth.get(), 40);
    EXPECT_FALSE(panes[1]->dead);
    sendMessage(panes[1]->gameObject(), names::msg::ChangeHealth, 500.0f);
    EXPECT_EQ(healtglass::currentHealth.get(), 100) << "clamped to maxHealth";
    sendMessage(panes[1]->gameObject(), names::msg::ChangeHealth, -100.0f);
    EXPECT_TRUE(panes[1]->dead);
    panes[1]->Die();
    w.tw.frame();
    int shatters = 0;
    for (GameObject* o : w.tw.scene().objects())
        if (!o->isDestroyed() && o->name().find(content::effects::GlassShatter) != std::string::npos) ++shatters;
    EXPECT_EQ(shatters, 1);
    EXPECT_EQ(w.truck().getComponentsInChildren<healtglass>(true).size(), 1u);
}

TEST(Lights, HeadLightsToggleWhileDrivenAndRearLightsFollowTheCar) {
    VehicleWorld w;
    GameObject& lights = w.truck().transform().getChild(6)->gameObject();
    EXPECT_FALSE(lights.activeSelf()) << "off when the truck starts";
    w.tap(names::input::frontLighton);
    EXPECT_FALSE(lights.activeSelf()) << "nobody drives";
    drive(w);
    w.tap(names::input::frontLighton);
    EXPECT_TRUE(lights.activeSelf());
    w.tap(names::input::frontLighton);
    EXPECT_FALSE(lights.activeSelf()) << "two presses leave them off";

    Renderer& reverse = *w.truck().getComponentInChildren<ReversLight>(true)->m_Renderer;
    Renderer& brake = *w.truck().getComponentInChildren<Car_U_BreakL>(true)->m_Renderer;
    EXPECT_FALSE(reverse.enabled());
    EXPECT_FALSE(brake.enabled());
    // Pulling the stick back: the brake while rolling forward, then backing up.
    w.input.axis(names::input::Vertical, 0.8f);
    w.tw.seconds(1.5f);
    w.input.axis(names::input::Vertical, -1);
    w.tw.frames(3);
    EXPECT_TRUE(brake.enabled()) << "braking";
    EXPECT_FALSE(reverse.enabled()) << "still rolling forward";
    w.tw.seconds(4);
    EXPECT_LT(w.controller().dotProduct(), -0.5f);
    EXPECT_TRUE(reverse.enabled()) << "backing up";
    w.input.axis(names::input::Vertical, 0);
}

TEST(Horn, ATapSoundsAtLeastTheShortestHornAndAPressAgainKeepsItOn) {
    VehicleWorld w;
    drive(w);
    auto& horn = *w.truck().getComponent<HornTutorial>();
    AudioSource& sound = *horn.hornSound;
    EXPECT_TRUE(horn.enabled()) << "the seat switched it on";
    // A tap: down and up on consecutive frames, far shorter than 0.05 s of sound.
    w.input.tap(names::input::horn);
    w.tw.frame();
    EXPECT_TRUE(sound.isPlaying());
    w.tw.frame();
    EXPECT_TRUE(horn.stopPending);
    EXPECT_TRUE(sound.isPlaying()) << "the tail";
    w.tw.frames(3); // 0.06 s
    EXPECT_FALSE(sound.isPlaying());
    EXPECT_FALSE(horn.stopPending);
    EXPECT_EQ(sound.playCount(), 1u);
    // Released and pressed again within the tail: the new press holds the horn on.
    w.input.tap(names::input::horn);
    w.tw.frames(2);
    w.input.press(names::input::horn);
    w.tw.frames(10);
    EXPECT_TRUE(sound.isPlaying()) << "the stop of the first tap does not silence the held horn";
    w.input.release(names::input::horn);
    w.tw.frames(5);
    EXPECT_FALSE(sound.isPlaying());
    // Nobody at the wheel: the horn button does nothing.
    w.tap(names::input::Drive);
    const auto plays = sound.playCount();
    w.tap(names::input::horn);
    w.tw.frames(3);
    EXPECT_EQ(sound.playCount(), plays);
}

TEST_F(SeatRoom, OneHornSoundPerTapOnEveryClient) {
    std::vector<HornMessages*> spies;
    for (int w : {0, 1}) spies.push_back(truck(w).addComponent<HornMessages>());
    auto sound = [&](int w) -> AudioSource& { return *truck(w).getComponent<HornTutorial>()->hornSound; };
    // Nobody drives: the master's horn button sends nothing.
    tap(0, names::input::horn);
    room.steps(5);
    EXPECT_EQ(spies[1]->start, 0);
    toDoor(1);
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return ridesIn(0, 1); }));
    inputs[1]->tap(names::input::horn);
    room.steps(2);
    EXPECT_TRUE(sound(0).isPlaying());
    EXPECT_TRUE(sound(1).isPlaying());
    room.steps(10);
    for (int w : {0, 1}) {
        SCOPED_TRACE(w);
        EXPECT_FALSE(sound(w).isPlaying()) << "each client ends its own horn";
        EXPECT_EQ(sound(w).playCount(), 1u);
        EXPECT_EQ(spies[static_cast<std::size_t>(w)]->start, 1);
        EXPECT_EQ(spies[static_cast<std::size_t>(w)]->courtanun, 1);
        EXPECT_EQ(spies[static_cast<std::size_t>(w)]->stop, 0) << "no stop message per client";
    }
    // Client 0 cannot sound the driver's horn.
    LogCapture log;
    room.with(0, [&] { truck(0).getComponent<NetworkView>()->rpc(names::net::StartHorn, RpcTarget::All); });
    room.steps(3);
    EXPECT_EQ(sound(1).playCount(), 1u);
    EXPECT_EQ(sound(0).playCount(), 1u);
    EXPECT_TRUE(log.contains("from a player who does not drive"));
}

// A horn sounding when its driver stands up, or when the driver's player leaves the room, stops
// on every screen; a player who joins while it sounds hears it. Both horns at once: the truck's
// tap horn and, wired beside it as the held-horn trucks have it, a held horn.
TEST_F(SeatRoom, AHornSoundingWhenItsDriverGoesStopsOnEveryScreen) {
    for (int w = 0; w < room.size(); ++w)
        room.with(w, [&] {
            GameObject& t = truck(w);
            auto* held = t.addComponent<horn_play>();
            held->carPv = t.getComponent<NetworkView>();
            auto* sound = t.scene().createObject("Held Horn", &t.transform()).addComponent<AudioSource>();
            sound->clip = "horn";
            sound->loop = true;
            sound->playOnAwake = false;
            held->hornSound = sound;
        });
    room.steps(2);
    auto tapHorn = [&](int w) -> AudioSource& { return *truck(w).getComponent<HornTutorial>()->hornSound; };
    auto heldHorn = [&](int w) -> AudioSource& { return *truck(w).getComponent<horn_play>()->hornSound; };
    auto sounding = [&](int w) { return tapHorn(w).isPlaying() && heldHorn(w).isPlaying(); };
    auto silent = [&](int w) { return !tapHorn(w).isPlaying() && !heldHorn(w).isPlaying(); };

    toDoor(1);
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return ridesIn(0, 1); }));
    inputs[1]->press(names::input::horn);
    ASSERT_TRUE(room.stepUntil([&] { return sounding(0) && sounding(1); }));
    room.client(2).joinRoom("seats");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && soldierOf(2, 1) && ridesIn(2, 1); }));
    EXPECT_TRUE(room.stepUntil([&] { return sounding(2); })) << "the joiner hears the held horn";

    // The driver stands up, the horn button still down.
    tap(1, names::input::Drive);
    ASSERT_FALSE(driverSeat(1).InTheCar);
    room.steps(10);
    for (int w = 0; w < room.size(); ++w) EXPECT_TRUE(silent(w)) << "client " << w;
    inputs[1]->release(names::input::horn);
    room.steps(5);
    for (int w = 0; w < room.size(); ++w) EXPECT_TRUE(silent(w)) << "client " << w;

    // At the wheel again, horn down, and the driver's player leaves the room.
    toDoor(1);
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return ridesIn(0, 1) && ridesIn(2, 1); }));
    inputs[1]->press(names::input::horn);
    ASSERT_TRUE(room.stepUntil([&] { return sounding(0) && sounding(2); }));
    const int driver = soldierOf(1, 1)->getComponent<NetworkView>()->viewId;
    room.client(1).leaveRoom();
    ASSERT_TRUE(room.stepUntil([&] { return !room.client(0).findView(driver) && !room.client(2).findView(driver); }));
    room.steps(3);
    room.steps(3);
    for (int w : {0, 2}) EXPECT_TRUE(silent(w)) << "client " << w;
}

// The held horn (horn_play) of the trucks that have it.
TEST(Horn, AHeldHornSoundsWhileHeldAndOnlyForADriver) {
    VehicleWorld w([](Scene&) {}, 0);
    GameObject& truck = *w.tw.scene().instantiate(*Templates::find(names::car::Toyota_M), {0, 0, 20});
    w.trucks.push_back(&truck);
    w.tw.seconds(1);
    auto& horn = *truck.getComponent<horn_play>();
    EXPECT_EQ(truck.getComponent<HornTutorial>(), nullptr);
    AudioSource& sound = *horn.hornSound;
    w.input.press(names::input::horn);
    w.tw.frames(3);
    EXPECT_FALSE(sound.isPlaying()) << "nobody drives";
    w.input.release(names::input::horn);
    drive(w);
    w.input.press(names::input::horn);
    w.tw.frames(20);
    EXPECT_TRUE(sound.isPlaying());
    EXPECT_EQ(sound.playCount(), 1u);
    w.input.release(names::input::horn);
    w.tw.frames(2);
    EXPECT_FALSE(sound.isPlaying());
}

// Online a truck is one networked creation: all its views (seats, tyres, panes, turret parts and
// every gun the garage offers on it) must fit in one announcement.
TEST(TruckContent, EveryTruckFitsInOneNetworkedCreation) {
    VehicleWorld w([](Scene&) {}, 0);
    for (const char* name : names::car::all) {
        SCOPED_TRACE(name);
        GameObject* t = w.tw.scene().instantiate(*Templates::find(name), {0, 0, 40});
        ASSERT_NE(t, nullptr);
        const auto views = t->getComponentsInChildren<NetworkView>(true).size();
        EXPECT_LE(views, net::limits::MaxViewsPerCreation);
        EXPECT_GE(t->getComponentsInChildren<healtglass>(true).size(), 2u);
        w.tw.scene().destroy(t);
        w.tw.frame();
    }
}

// The driver's head lights show on every screen (two presses leave them off), only the driver
// switches them, and a player who joins later sees them as they are: told by the driver while
// it drives, by the truck's owner (the master) after.
TEST_F(SeatRoom, TheDriversHeadLightsShowOnEveryScreenAndToALateJoiner) {
    auto lit = [&](int w) { return truck(w).transform().getChild(6)->gameObject().activeSelf(); };
    toDoor(1);
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return ridesIn(0, 1); }));
    tap(1, names::input::frontLighton);
    ASSERT_TRUE(room.stepUntil([&] { return lit(0) && lit(1); }));
    tap(1, names::input::frontLighton);
    ASSERT_TRUE(room.stepUntil([&] { return !lit(0) && !lit(1); })) << "two presses leave them off";
    tap(1, names::input::frontLighton);
    ASSERT_TRUE(room.stepUntil([&] { return lit(0) && lit(1); }));
    {
        LogCapture log;
        room.with(0, [&] { truck(0).getComponent<NetworkView>()->rpc(names::net::lightsOn, RpcTarget::All, {Value(false)}); });
        room.steps(5);
        EXPECT_TRUE(lit(0) && lit(1)) << "the master does not drive";
        EXPECT_TRUE(log.contains("does not drive"));
    }

    auto join = [&] {
        room.client(2).joinRoom("seats");
        ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && soldierOf(2, 1); }));
        room.steps(10);
    };
    join();
    EXPECT_TRUE(ridesIn(2, 1));
    EXPECT_TRUE(lit(2)) << "told by the driver";

    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return !ridesIn(0, 1); }));
    room.client(2).leaveRoom();
    ASSERT_TRUE(room.stepUntil([&] { return !room.client(2).inRoom() && room.client(0).roomPlayerCount() == 2; }));
    room.world(2).loadSceneNow(kScene);
    ASSERT_FALSE(lit(2));
    join();
    EXPECT_TRUE(lit(2)) << "told by the master";
    for (int w : {0, 1}) EXPECT_TRUE(lit(w)) << "client " << w;
}

// A driver's carried weapon is hidden while it drives, on every screen, a late joiner's too.
TEST_F(SeatRoom, ALateJoinerSeesTheDriversCarriedWeaponHidden) {
    constexpr int kRifleView = 600;
    for (int w = 0; w < room.size(); ++w)
        room.with(w, [&] {
            room.world(w).scene().instantiateWith(*Templates::find("Pickup M4"), {-20, 0.15f, 5}, Quat::identity(), nullptr,
                                                  [](GameObject& r) { r.getComponent<NetworkView>()->viewId = kRifleView; });
        });
    room.steps(2);
    auto rifle = [&](int w) -> GameObject& { return room.client(w).findView(kRifleView)->gameObject(); };
    room.with(1, [&] {
        GameObject* s = soldierOf(1, 1);
        s->getComponent<Rigidbody>()->setVelocity(Vec3{});
        s->transform().setPosition({-20, 0.05f, 5});
    });
    room.steps(4);
    room.with(1, [&] {
        rifle(1).getComponentInChildren<weaponPick>(true)->PickButtonPrefab->getComponent<Button>()->onClick.invoke();
    });
    ASSERT_TRUE(room.stepUntil([&] { return rifle(0).transform().parent() == soldierOf(0, 1)->getComponent<HaveWeapon>()->Hand.get(); }));
    toDoor(1);
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return ridesIn(0, 1) && !renderersOn(rifle(0)) && !renderersOn(rifle(1)); }));
    room.client(2).joinRoom("seats");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && soldierOf(2, 1) && ridesIn(2, 1); }));
    ASSERT_TRUE(room.stepUntil([&] { return rifle(2).transform().parent() == soldierOf(2, 1)->getComponent<HaveWeapon>()->back_1.get(); }));
    room.steps(5);
    EXPECT_FALSE(renderersOn(rifle(2))) << "hidden on the joiner's screen too";
    tap(1, names::input::Drive);
    ASSERT_TRUE(room.stepUntil([&] { return renderersOn(rifle(0)) && renderersOn(rifle(2)); })) << "and shown again";
}
