#pragma once
// Two clients in one room (the in-process loopback) with a real truck in the scene, each with
// its own soldier, and a third connected one that joins when a test says so: the fixture of the
// seat, window, horn and glass tests between clients.

#include <memory>
#include <vector>

#include "engine/core/BuildList.h"
#include "engine/net/client/RoomClient.h"
#include "tests/support/LoopbackRoom.h"
#include "tests/vehicles/VehicleFixture.h"
#include "tests/support/RoomSoldiers.h"

namespace kv::test {

inline constexpr int kScene = 92;
inline constexpr int kFirstTruckView = 100;
inline constexpr Vec3 kTruckAt{0, 0, 20};

inline void buildRoomScene(Scene& s) {
    buildVehicleField(s);
    VehicleSettings::setControllerType(CarControllerType::Mobile);
    int id = kFirstTruckView;
    s.instantiateWith(*Templates::find(kTruck), kTruckAt, Quat::identity(), nullptr, [&](GameObject& root) {
        for (NetworkView* v : root.getComponentsInChildren<NetworkView>(true)) v->viewId = id++;
    });
}

class SeatRoom : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
        Settings::setString(names::key::Offline.name, names::truth::FalseCapital);
        content::registerAll();
        BuildList::set(kScene, "seat room", buildRoomScene);
        for (int i = 0; i < room.size(); ++i) room.world(i).loadSceneNow(kScene);
        // Clients 0 and 1 play; client 2 is connected and joins when a test says so.
        for (int i = 0; i < room.size(); ++i) room.client(i).connectLoopback(room.hub());
        ASSERT_TRUE(room.stepUntil([&] { return room.client(2).isConnected(); }));
        room.client(0).createRoom("seats", {});
        ASSERT_TRUE(room.stepUntil([&] { return room.client(0).inRoom(); }));
        room.client(1).joinRoom("seats");
        ASSERT_TRUE(room.stepUntil([&] { return room.client(0).roomPlayerCount() == 2 && room.client(1).inRoom(); }));
        for (int i : {0, 1}) {
            inputs.push_back(std::make_unique<ScriptedInput>(room.world(i)));
            room.with(i, [&] {
                room.client(i).instantiate(names::skin::fallback, {-10.0f - 5.0f * static_cast<float>(i), 0, 0},
                                           Quat::identity());
            });
        }
        ASSERT_TRUE(room.stepUntil([&] { return soldierOf(0, 1) && soldierOf(1, 0); }));
        for (int i : {0, 1})
            room.with(i, [&] { soldierOf(i, i)->getComponent<ThirdPersonUserControl>()->CanPlay(true); });
        room.steps(60);
    }
    void TearDown() override { Settings::deleteAll(); }

    GameObject* soldierOf(int world, int owner) { return test::soldierOf(room, world, owner); }
    GameObject& truck(int world) { return room.client(world).findView(kFirstTruckView)->gameObject(); }
    player_car& driverSeat(int world) { return *truck(world).getComponentInChildren<player_car>(true); }
    // Client `world` puts its own soldier at the driver's door.
    // Client `world`'s soldier stands still 0.7 m from `seat`, on the side away from `facing`.
    void standBeside(int world, const Transform& seat, const Vec3& facing) {
        room.with(world, [&] {
            GameObject* s = soldierOf(world, world);
            const Vec3 door = seat.position() - facing * 0.7f;
            s->getComponent<Rigidbody>()->setVelocity(Vec3{});
            s->transform().setPosition({door.x, 0.05f, door.z});
        });
        room.steps(4);
    }
    void toDoor(int world) { standBeside(world, driverSeat(world).transform(), truck(world).transform().right()); }
    void tap(int world, const char* button) {
        inputs[static_cast<std::size_t>(world)]->tap(button);
        room.steps(3);
    }
    bool ridesIn(int world, int owner) {
        GameObject* s = soldierOf(world, owner);
        return s && s->transform().parent() == driverSeat(world).Car.get();
    }

    LoopbackRoom room{3};
    std::vector<std::unique_ptr<ScriptedInput>> inputs;
};


} // namespace kv::test
