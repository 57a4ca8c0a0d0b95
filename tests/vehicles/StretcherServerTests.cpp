// Two game clients over the real korvane-server on 127.0.0.1: the player who is not the master
// lies down on the ambulance's stretcher and gets up again, and the other player sees both.
// Every wait is bounded in frames and in wall time.
#include <memory>
#include <string>
#include <vector>

#include "content/MedicalContent.h"
#include "engine/core/BuildList.h"
#include "engine/net/client/RoomClient.h"
#include "engine/physics/BoxCollider.h"
#include "tests/server/RealServer.h"
#include "tests/support/UdpRoom.h"
#include "tests/vehicles/VehicleFixture.h"
#include "tests/support/RoomSoldiers.h"
#include "vehicles/Player_Embalnce.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr int kScene = 94;

void buildRoomScene(Scene& s) {
    buildVehicleField(s);
    int id = 100;
    s.instantiateWith(*Templates::find(content::medical::kAmbulance), {0, 0, 20}, Quat::identity(), nullptr,
                      [&](GameObject& root) {
                          for (NetworkView* v : root.getComponentsInChildren<NetworkView>(true)) v->viewId = id++;
                      });
}

// Game clients in one room of the real server, with a scripted input each and every wait
// bounded in frames and in wall time.
class Players : public UdpRoom {
public:
    explicit Players(const std::string& address) : UdpRoom(std::vector<std::string>(2, address)) {
        for (int i = 0; i < size(); ++i) {
            world(i).loadSceneNow(kScene);
            inputs.push_back(std::make_unique<ScriptedInput>(world(i)));
        }
    }
    bool until(const std::function<bool()>& done, int frames = 1200) { return stepUntilWithin(done, frames, 20.0); }
    GameObject* soldierOf(int world, int owner) { return test::soldierOf(*this, world, owner); }
    Player_Embalnce& stretcher(int world) {
        GameObject& a = *this->world(world).scene().find(content::medical::kAmbulance);
        return *a.transform().getChild(content::medical::kStretcherChild)->gameObject().getComponent<Player_Embalnce>();
    }
    bool liesOn(int world, int owner) {
        GameObject* s = soldierOf(world, owner);
        return s && s->transform().parent() == stretcher(world).Car.get();
    }

    std::vector<std::unique_ptr<ScriptedInput>> inputs;
};

} // namespace

TEST(StretcherOverTheServer, TheOtherPlayerSeesTheSoldierLieDownAndGetUp) {
    RealServer server;
    ASSERT_TRUE(server.start({}));
    Settings::openInMemory();
    Settings::deleteAll();
    Settings::setString(names::key::Offline.name, names::truth::FalseCapital);
    content::registerAll();
    BuildList::set(kScene, "stretcher over the server", buildRoomScene);
    Players p(server.address());
    ASSERT_TRUE(p.joinAll("ambulance", 2));
    for (int i = 0; i < 2; ++i)
        p.with(i, [&] {
            p.client(i).instantiate(names::skin::fallback, {-10.0f - 5.0f * static_cast<float>(i), 0, 0}, Quat::identity());
        });
    ASSERT_TRUE(p.until([&] { return p.soldierOf(0, 1) && p.soldierOf(1, 0); }));
    for (int i = 0; i < 2; ++i) p.with(i, [&] { p.soldierOf(i, i)->getComponent<ThirdPersonUserControl>()->CanPlay(true); });
    p.steps(30);

    // Client 1 (not the master) walks behind the tailgate and presses the button.
    ASSERT_FALSE(p.client(1).isMasterClient());
    p.with(1, [&] {
        GameObject* s = p.soldierOf(1, 1);
        const Vec3 v = p.stretcher(1).transform().position();
        s->getComponent<Rigidbody>()->setVelocity(Vec3{});
        s->transform().setPosition({v.x, 0.05f, v.z - 0.9f});
    });
    p.steps(4);
    p.inputs[1]->tap(names::input::HelalSet);
    ASSERT_TRUE(p.until([&] { return p.stretcher(1).InTheCar; }, 10));
    ASSERT_TRUE(p.until([&] { return p.liesOn(0, 1); })) << "client 0 sees the soldier lie down";
    EXPECT_FALSE(p.stretcher(0).Box->enabled());
    EXPECT_TRUE(p.soldierOf(0, 1)->getComponent<Animator>()->getBool(names::anim::getSetEmblance));

    p.inputs[1]->tap(names::input::HelalSet);
    ASSERT_TRUE(p.until([&] { return !p.stretcher(1).InTheCar; }, 10));
    ASSERT_TRUE(p.until([&] { return p.soldierOf(0, 1)->transform().parent() == nullptr; })) << "and get up";
    EXPECT_TRUE(p.stretcher(0).Box->enabled());
    for (int i = 0; i < 2; ++i) p.with(i, [&] { p.client(i).disconnect(); });
    Settings::deleteAll();
}
