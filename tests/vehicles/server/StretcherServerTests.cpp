// Two game clients over the real korvane-server on 127.0.0.1: the player who is not the master
// lies down on the ambulance's stretcher and gets up again, and the other player sees both.
// Every wait is bounded in frames and in wall time.
#include <chrono>
#include <memory>
#include <thread>

#include "content/MedicalContent.h"
#include "engine/core/BuildList.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/BoxCollider.h"
#include "tests/server/RealServer.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/Player_Embalnce.h"

using namespace kv;
using namespace kv::test;

namespace {

// The test registers this number in the BuildList and the Players constructor loads it in both
// worlds, so the registration has to come before a Players is made.
constexpr int kScene = 94;
constexpr float kFrame = 1.0f / 60.0f;

// Runs once for each world that loads the scene. The ids start again from 100 on each run and are
// handed out in the same order, so a view of the ambulance has the same id on both clients and the
// two copies can be matched over the network.
void buildRoomScene(Scene& s) {
    buildVehicleField(s);
    int id = 100;
    s.instantiateWith(*Templates::find(content::medical::kAmbulance), {0, 0, 20}, Quat::identity(), nullptr,
                      [&](GameObject& root) {
                          for (NetworkView* v : root.getComponentsInChildren<NetworkView>(true)) v->viewId = id++;
                      });
}

// Two game worlds stepped side by side in one process. Index 0 or 1 picks the world, its client
// and its scripted input alike, so inputs[1] presses buttons for client 1 only.
class Players {
public:
    Players() {
        for (int i = 0; i < 2; ++i) {
            worlds_.push_back(std::make_unique<World>());
            WorldScope s(*worlds_.back());
            RoomClient::of(*worlds_.back()).setNickName("medic" + std::to_string(i + 1));
            worlds_.back()->loadSceneNow(kScene);
            inputs.push_back(std::make_unique<ScriptedInput>(*worlds_.back()));
        }
    }
    World& world(int i) { return *worlds_.at(static_cast<std::size_t>(i)); }
    RoomClient& client(int i) { return RoomClient::of(world(i)); }
    void with(int i, const std::function<void()>& fn) {
        WorldScope s(world(i));
        fn();
    }
    // Frames on both clients until `done` holds, at most `frames` of them and 20 s of wall time.
    bool until(const std::function<bool()>& done, int frames = 1200) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more at the end, so one that comes true in the last frame still counts. With a
        // limit of 10, at most 10 frames of 1/60 s run, about 0.17 s of game time.
        const double end = seconds() + 20.0;
        for (int i = 0; i < frames && seconds() < end; ++i) {
            if (done()) return true;
            for (auto& w : worlds_) w->frame(kFrame);
            // Frames here run much faster than real time, so the pause gives the server and the
            // sockets a chance to answer between them.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void frames(int n) {
        // The condition never holds, so all n frames run unless the 20 s limit ends them first.
        until([] { return false; }, n);
    }
    // The actor number comes from the owner's client but the search runs in the given world:
    // soldierOf(0, 1) is client 1's soldier as client 0 sees it. Null until that copy has arrived.
    // An object tagged Player must carry a NetworkView, as it is read without a check.
    GameObject* soldierOf(int world, int owner) {
        const int actor = client(owner).localActor();
        for (GameObject* o : this->world(world).scene().findAllWithTag(names::tag::Player))
            if (o->getComponent<NetworkView>()->ownerActor() == actor && !o->isDestroyed()) return o;
        return nullptr;
    }
    Player_Embalnce& stretcher(int world) {
        GameObject& a = *this->world(world).scene().find(content::medical::kAmbulance);
        return *a.transform().getChild(content::medical::kStretcherChild)->gameObject().getComponent<Player_Embalnce>();
    }
    bool liesOn(int world, int owner) {
        GameObject* s = soldierOf(world, owner);
        // Lying down is judged by the parent link within one world, since each client has its own
        // copy of both the soldier and the ambulance.
        return s && s->transform().parent() == stretcher(world).Car.get();
    }

    std::vector<std::unique_ptr<ScriptedInput>> inputs;

private:
    std::vector<std::unique_ptr<World>> worlds_;
};

} // namespace

TEST(StretcherOverTheServer, TheOtherPlayerSeesTheSoldierLieDownAndGetUp) {
    RealServer server;
    ASSERT_TRUE(server.start({}));
    Settings::openInMemory();
    Settings::deleteAll();
    // Written after the wipe, which would remove it, and before the scenes load, because a
    // component such as FrontLights reads the flag only in awake.
    Settings::setString(names::key::Offline.name, names::truth::FalseCapital);
    content::registerAll();
    BuildList::set(kScene, "stretcher over the server", buildRoomScene);
    Players p;
    for (int i = 0; i < 2; ++i) p.with(i, [&] { ASSERT_TRUE(p.client(i).connect(server.address())); });
    ASSERT_TRUE(p.until([&] { return p.client(0).isConnected() && p.client(1).isConnected(); }));
    CreateRoomOptions o;
    o.maxPlayers = 2;
    p.with(0, [&] { p.client(0).createRoom("ambulance", o); });
    // Client 1 joins by name, so the room has to exist before it tries.
    ASSERT_TRUE(p.until([&] { return p.client(0).inRoom(); }));
    p.with(1, [&] { p.client(1).joinRoom("ambulance"); });
    ASSERT_TRUE(p.until([&] { return p.client(1).inRoom() && p.client(0).roomPlayerCount() == 2; }));
    for (int i = 0; i < 2; ++i)
        p.with(i, [&] {
            p.client(i).instantiate(names::skin::fallback, {-10.0f - 5.0f * static_cast<float>(i), 0, 0}, Quat::identity());
        });
    // Checked crosswise: each client must have received the other's soldier before either is used.
    ASSERT_TRUE(p.until([&] { return p.soldierOf(0, 1) && p.soldierOf(1, 0); }));
    for (int i = 0; i < 2; ++i) p.with(i, [&] { p.soldierOf(i, i)->getComponent<ThirdPersonUserControl>()->CanPlay(true); });
    p.frames(30);

    // Client 1 (not the master) walks behind the tailgate and presses the button.
    ASSERT_FALSE(p.client(1).isMasterClient());
    p.with(1, [&] {
        GameObject* s = p.soldierOf(1, 1);
        const Vec3 v = p.stretcher(1).transform().position();
        s->getComponent<Rigidbody>()->setVelocity(Vec3{});
        s->transform().setPosition({v.x, 0.05f, v.z - 0.9f});
    });
    // A few physics steps let the stretcher notice the soldier at its new place before the button
    // is pressed.
    p.frames(4);
    p.inputs[1]->tap(names::input::HelalSet);
    // Client 1 acts on its own button, so 10 frames are enough; client 0 learns of it through the
    // server and gets the full default limit.
    ASSERT_TRUE(p.until([&] { return p.stretcher(1).InTheCar; }, 10));
    ASSERT_TRUE(p.until([&] { return p.liesOn(0, 1); })) << "client 0 sees the soldier lie down";
    EXPECT_FALSE(p.stretcher(0).Box->enabled());
    EXPECT_TRUE(p.soldierOf(0, 1)->getComponent<Animator>()->getBool(names::anim::getSetEmblance));

    // The same button ends the lying, so a second tap reverses the first.
    p.inputs[1]->tap(names::input::HelalSet);
    ASSERT_TRUE(p.until([&] { return !p.stretcher(1).InTheCar; }, 10));
    ASSERT_TRUE(p.until([&] { return p.soldierOf(0, 1)->transform().parent() == nullptr; })) << "and get up";
    EXPECT_TRUE(p.stretcher(0).Box->enabled());
    for (int i = 0; i < 2; ++i) p.with(i, [&] { p.client(i).disconnect(); });
    Settings::deleteAll();
}
