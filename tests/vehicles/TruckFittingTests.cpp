// The battle trucks wear the garage's choices: every gun the garage offers on that truck sits in
// the turret's cradle and the fitting keeps the stored one, which the gunner's seat then works
// (standing for the recoilless rifle); the driver sitting down puts on the stored paint; the
// pennant takes one colour that every client sees, as does the kept gun.
#include <algorithm>
#include <string>
#include <vector>

#include "combat/Weapon.h"
#include "engine/core/BuildList.h"
#include "engine/net/client/RoomClient.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/LoopbackRoom.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/car_weapon1.h"

using namespace kv;
using namespace kv::test;

namespace {

struct Guns {
    std::vector<std::string> left;  // the gun objects still in the scene
    std::vector<std::string> shown; // those of them active
    std::vector<std::string> seat;  // the guns the gunner's seat works
    int dead = 0;                   // seat entries whose part is gone
    bool standing = false;
};

Guns gunsOf(GameObject& truck) {
    Guns g;
    for (Weapon* w : truck.getComponentsInChildren<Weapon>(true)) {
        if (!w->OnTheCar || w->gameObject().isDestroyed()) continue;
        g.left.push_back(w->gameObject().name());
        if (w->gameObject().activeSelf()) g.shown.push_back(w->gameObject().name());
    }
    auto* seat = truck.getComponentInChildren<car_weapon1>(true);
    for (const Ref<Component>& c : seat->CarWeaponBehaviour) {
        if (!c) ++g.dead;
        else if (auto* w = dynamic_cast<Weapon*>(c.get())) g.seat.push_back(w->gameObject().name());
    }
    g.standing = seat->_106Animationplayer;
    return g;
}

using Names = std::vector<std::string>;

TEST(TruckFitting, TheCradleKeepsTheStoredGunAndTheSeatWorksIt) {
    struct Case {
        const char* truck;
        const char* stored; // null: no key
        Names left, shown;
        bool standing;
    };
    const Case cases[] = {
        {names::car::Toyota_2013, nullptr, {"12.5"}, {"12.5"}, false},
        {names::car::Toyota_2013, "ZPU-1", {"ZPU-1"}, {"ZPU-1"}, false},
        {names::car::Toyota_24, nullptr, {"Rajema"}, {"Rajema"}, false},
        {names::car::Toyota_24, "106", {"106"}, {"106"}, true},
        {names::car::Toyota_M_Dabul, "Kornet", {"Kornet"}, {"Kornet"}, false},
        // A gun this truck does not offer: the truck stays as built, its first gun shown.
        {names::car::Toyota_24, "12.5", {"Rajema", "B-8V20", "ZPU-1", "106", "ZPU-2", "ZPU-23"}, {"Rajema"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.truck) + " / " + (c.stored ? c.stored : "none"));
        Settings::openInMemory();
        Settings::deleteAll();
        content::registerAll();
        if (c.stored) Settings::setString(names::key::HeavyGun.name, c.stored);
        TestWorld tw(kVehicleFrame);
        GameObject* truck = nullptr;
        tw.load([&](Scene& s) {
            buildVehicleField(s);
            truck = s.instantiate(*Templates::find(c.truck), {0, 0, 20});
        });
        tw.frames(3);
        const Guns g = gunsOf(*truck);
        EXPECT_EQ(g.left, c.left);
        EXPECT_EQ(g.shown, c.shown);
        EXPECT_EQ(g.standing, c.standing);
        // The seat works exactly the guns left (one, once the fitting kept it).
        EXPECT_EQ(g.seat, c.left);
        EXPECT_EQ(g.dead, 0);
    }
}

TEST(TruckFitting, TakingTheWheelPutsOnTheStoredPaint) {
    for (int paint : {0, 5}) {
        SCOPED_TRACE(paint);
        VehicleWorld w([&](Scene&) {
            if (paint) Settings::setInt(names::key::CarMaterials.name, paint);
        });
        auto* body = w.truck().getComponent<MeshRenderer>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->sharedMaterial()->name, "Paint 1");
        w.moveTo(w.doorOf(w.driverSeat()));
        w.tap(names::input::Drive);
        ASSERT_TRUE(w.driverSeat().InTheCar);
        EXPECT_EQ(body->sharedMaterial()->name, paint ? "Paint " + std::to_string(paint) : std::string("Paint 1"));
    }
}

constexpr int kScene = 93;

class TruckFittingRoom : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
        Settings::setString(names::key::Offline.name, names::truth::FalseCapital);
        content::registerAll();
        BuildList::set(kScene, "fitting room", [](Scene& s) { buildVehicleField(s); });
        for (int i = 0; i < room.size(); ++i) room.world(i).loadSceneNow(kScene);
        ASSERT_TRUE(room.joinAll("fitting"));
    }
    void TearDown() override { Settings::deleteAll(); }

    GameObject* truckOf(int world) {
        for (GameObject* o : room.world(world).scene().objects())
            if (auto* v = o->getComponent<NetworkView>(); v && v->templateName == names::car::Toyota_24 && !o->isDestroyed())
                return o;
        return nullptr;
    }
    Color pennantOf(int world) {
        Transform* t = truckOf(world)->transform().childAtPath("0/0");
        return t->gameObject().getComponent<MeshRenderer>()->material()->color();
    }

    LoopbackRoom room{2};
};

TEST_F(TruckFittingRoom, EveryClientKeepsTheOwnersGunAndSeesOnePennantColour) {
    // Client 1 owns the truck and chose the recoilless rifle; client 0's store says otherwise.
    Settings::setString(names::key::HeavyGun.name, "106");
    room.with(1, [&] { room.client(1).instantiate(names::car::Toyota_24, Vec3{0, 0, 20}, Quat::identity()); });
    room.step();
    Settings::setString(names::key::HeavyGun.name, "ZPU-23");
    ASSERT_TRUE(room.stepUntil([&] { return truckOf(0) != nullptr; }));
    room.steps(10);
    for (int c : {0, 1}) {
        SCOPED_TRACE(c);
        const Guns g = gunsOf(*truckOf(c));
        EXPECT_EQ(g.left, Names{"106"});
        EXPECT_EQ(g.seat, Names{"106"});
        EXPECT_TRUE(g.standing);
    }
    const Color a = pennantOf(0), b = pennantOf(1);
    EXPECT_FLOAT_EQ(a.r, b.r);
    EXPECT_FLOAT_EQ(a.g, b.g);
    EXPECT_FLOAT_EQ(a.b, b.b);
    EXPECT_FLOAT_EQ(a.a, 1.0f);
}

} // namespace
