// The vehicle body's own components on the real trucks: the driving-mode menu, tyre health,
// the water, the reset volumes and button, the terrain lookup and the vehicle switcher.
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/input/KeyCode.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Terrain.h"
#include "engine/ui/Dropdown.h"
#include "engine/vehicle/ResetCarTrigger.h"
#include "engine/vehicle/VehicleSettings.h"
#include "tests/vehicles/VehicleFixture.h"
#include "vehicles/CarSwitcher.h"
#include "vehicles/DriverManager.h"
#include "vehicles/TerrainDetector.h"
#include "vehicles/cars_mass_down.h"
#include "vehicles/drivingMode.h"
#include "vehicles/healthofwheel.h"
#include "vehicles/mass.h"

using namespace kv;
using namespace kv::test;

TEST(DrivingMode, StoredModePicksThePresetAndTheMenuStoresIt) {
    struct Case {
        const char* stored;
        int preset; // expected after wake (the previous preset was 2)
    };
    // The menu has six entries, so 0 to 5 are taken as stored. "6" is one past the end, "-1" is
    // below the start and "abc" is no number; these leave the previous preset, 2, in place.
    const Case cases[] = {{"0", 0}, {"3", 3}, {"5", 5}, {"6", 2}, {"-1", 2}, {"abc", 2}, {"", 2}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.stored);
        TestWorld tw(kVehicleFrame);
        Settings::openInMemory();
        Settings::deleteAll();
        // Stored before the scene loads, because the menu picks the preset up as it wakes.
        Settings::setString(names::key::CarMode.name, k.stored);
        Dropdown* list = nullptr;
        drivingMode* menu = nullptr;
        // The preset is class-wide and outlives each TestWorld. Every pass ends with it at 4, so
        // without this line the refused values would find 4 instead of 2.
        VehicleSettings::setBehavior(2);
        tw.load([&](Scene& s) {
            GameObject& o = s.createObject("menu");
            list = o.addComponent<Dropdown>();
            list->addOptions({"0", "1", "2", "3", "4", "5"});
            list->setValueWithoutNotify(2);
            menu = o.addComponent<drivingMode>();
            menu->DropDwon = list;
        });
        tw.frames(2);
        EXPECT_EQ(VehicleSettings::behaviorIndex(), k.preset);
        EXPECT_EQ(list->value(), k.preset);
        // Choosing in the menu applies and stores; an index out of range does nothing.
        list->setValue(4);
        // setValue notifies, unlike setValueWithoutNotify above, so the choice travels from the
        // list through the menu to both the preset and the store.
        EXPECT_EQ(VehicleSettings::behaviorIndex(), 4);
        EXPECT_EQ(Settings::getString(names::key::CarMode.name), "4");
        // Called directly with an index the six entries cannot produce. Both the preset and the
        // stored text must still be 4, so the range is checked before either is written.
        menu->HandleInputData(9);
        EXPECT_EQ(VehicleSettings::behaviorIndex(), 4);
        EXPECT_EQ(Settings::getString(names::key::CarMode.name), "4");
        menu->SetControll(1);
        EXPECT_EQ(VehicleSettings::controllerType(), CarControllerType::Mobile);
    }
}

TEST(WheelHealth, ShotTyresGoFlatOnceAndTheValueIsShared) {
    VehicleWorld w;
    std::vector<healthofwheel*> tyres = w.truck().getComponentsInChildren<healthofwheel>(true);
    ASSERT_EQ(tyres.size(), 4u);
    // Taken from the tyre while it still exists. The tyre is destroyed below, but the wheel
    // collider it points to must outlive it.
    WheelCollider* rim = tyres[0]->WheelCo.get();
    ASSERT_NE(rim, nullptr);
    // The value belongs to the class, not to one tyre, so every step below depends on a new world
    // starting at 100.
    EXPECT_EQ(healthofwheel::currentHealth.get(), 100);
    // Healing clamps; a hit on one tyre is felt by all (one class-wide value).
    sendMessageUpwards(tyres[1]->gameObject(), names::msg::ChangeHealth, Value(-20));
    sendMessageUpwards(tyres[1]->gameObject(), names::msg::ChangeHealth, Value(50));
    // 100 - 20 gives 80, and 80 + 50 would be 130, so the result is held at 100.
    EXPECT_EQ(healthofwheel::currentHealth.get(), 100);
    sendMessageUpwards(tyres[0]->gameObject(), names::msg::ChangeHealth, Value(-100));
    EXPECT_FLOAT_EQ(rim->radius(), 0.22f);
    EXPECT_TRUE(tyres[0]->dead);
    // The flat tyre is only marked dead at first; it leaves the truck within this frame. After it
    // tyres[0] must not be used, while the other entries stay valid.
    w.tw.frame();
    EXPECT_EQ(w.truck().getComponentsInChildren<healthofwheel>(true).size(), 3u) << "the tyre is gone";
    EXPECT_NE(rim->gameObject().getComponent<WheelCollider>(), nullptr) << "the wheel runs on its rim";
    // At 0 any later hit on a tyre flattens it at once.
    sendMessageUpwards(tyres[2]->gameObject(), names::msg::ChangeHealth, Value(-1));
    // This tyre had not been hit before: the hit on tyres[0] had already taken the shared value
    // from 100 to 0, so one point is enough.
    EXPECT_TRUE(tyres[2]->dead);
    // The truck still drives on its rims and does not fall apart.
    w.tw.seconds(1.0f);
    EXPECT_GT(w.truck().transform().position().y, -0.5f);
}

TEST(Water, FloatsEachVehicleAndDrownsTheSoldierUntilEachLeaves) {
    cars_mass_down* pond = nullptr;
    VehicleWorld w(
        [&](Scene& s) {
            GameObject& water = s.createObject("Water");
            water.transform().setPosition({0, 0, 60});
            water.addComponent<BoxCollider>(Vec3{40, 4, 20})->setTrigger(true);
            pond = water.addComponent<cars_mass_down>();
        },
        2);
    Rigidbody& a = w.truckBody(0);
    Rigidbody& b = w.truckBody(1);
    // The trucks go to x 0 and 10 and the soldier later to x -10, all at the middle of the pond's
    // depth and within its width of 40.
    for (int i : {0, 1}) w.truck(i).transform().setPosition({10.0f * static_cast<float>(i), 0.5f, 60});
    // Setting a position does not itself report an overlap; the physics has to step before the
    // water notices who entered or left.
    w.tw.frames(3);
    EXPECT_EQ(pond->floatingBodies(), 2u);
    EXPECT_FALSE(a.useGravity());
    EXPECT_FALSE(b.useGravity());
    // The first one drives out: only it falls again; the other keeps floating.
    w.truck(0).transform().setPosition({0, 0.5f, 0});
    w.tw.frames(3);
    // Gravity is given back per body: the second truck is still in the water and must not start to
    // fall because the first one left.
    EXPECT_TRUE(a.useGravity());
    EXPECT_FALSE(b.useGravity());
    EXPECT_EQ(pond->floatingBodies(), 1u);

    // The soldier's head under water loses a little each frame, and stops when it comes out.
    const float before = w.user().currentHealth;
    w.moveTo({-10, 0.05f, 60});
    w.tw.frames(50);
    EXPECT_EQ(pond->headsUnder(), 1u);
    EXPECT_LT(w.user().currentHealth, before);
    // 50 frames at 0.002 take about 0.1, far inside the limit of 1. A loss ten times as fast would
    // already break it.
    EXPECT_GT(w.user().currentHealth, before - 1.0f) << "0.002 a frame";
    w.moveTo({-10, 0.05f, 0});
    // Read after the move, so anything lost on the way out is already counted and the comparison
    // below can be exact.
    const float out = w.user().currentHealth;
    w.tw.frames(20);
    EXPECT_EQ(pond->headsUnder(), 0u);
    EXPECT_EQ(w.user().currentHealth, out);
}

TEST(ResetVolumes, CountWhatIsInside) {
    TestWorld tw(kVehicleFrame);
    ResetCarTrigger* side = nullptr;
    GameObject *one = nullptr, *two = nullptr;
    tw.load([&](Scene& s) {
        GameObject& v = s.createObject("side");
        v.addComponent<BoxCollider>(Vec3{2, 2, 2})->setTrigger(true);
        v.addComponent<Rigidbody>()->setKinematic(true);
        side = v.addComponent<ResetCarTrigger>();
        // Both boxes start inside the volume, so the count begins at 2 without any movement.
        one = &content::solidBox(s, "one", {0, 0, 0}, {0.5f, 0.5f, 0.5f});
        two = &content::solidBox(s, "two", {0.5f, 0, 0}, {0.5f, 0.5f, 0.5f});
    });
    tw.frames(2);
    // The flag follows the count as the boxes move off: 2, 1, then 0, and it clears only at 0. A
    // flag simply cleared on each exit would fail at the second step.
    EXPECT_TRUE(side->B_F_Reset_Car);
    EXPECT_EQ(side->overlaps(), 2);
    one->transform().setPosition({20, 0, 0});
    tw.frames(2);
    EXPECT_TRUE(side->B_F_Reset_Car) << "one leaving does not free a side another still touches";
    two->transform().setPosition({-20, 0, 0});
    tw.frames(2);
    EXPECT_FALSE(side->B_F_Reset_Car);
}

TEST(ResetButton, LiftsTheTruckAlongItsOwnAxes) {
    VehicleWorld w;
    CarController& cc = w.controller();
    // A parked truck on open ground: every side is free, so it goes forward and up.
    for (ResetCarTrigger* r : {cc.resetCarTriggerFront.get(), cc.resetCarTriggerBack.get(),
                               cc.resetCarTriggerLeft.get(), cc.resetCarTriggerRight.get()})
        ASSERT_FALSE(r->B_F_Reset_Car) << "the truck's own parts do not touch its side volumes";
    Transform& t = w.truck().transform();
    // The 90 degree yaw turns forward to +X, and the 30 degree roll is what the button has to
    // remove while keeping the yaw.
    t.setPositionAndRotation(t.position(), Quat::euler(0, 90, 30));
    // Any value other than 0 would do: it lets the last check show that the button sets the timer
    // back.
    cc.resetTime = 2;
    const Vec3 before = t.position();
    cc.ResetCarButton();
    // 3 forward and 3 straight up. A lift along the rolled up axis would rise only about 2.6 and
    // slip 1.5 sideways. No frame runs in between, so gravity does not disturb the result.
    EXPECT_LT(Vec3::distance(t.position(), before + Vec3{3, 3, 0}), 1e-3f) << "its forward is +X";
    EXPECT_LT(Quat::angle(t.rotation(), Quat::euler(0, 90, 0)), 0.1f);
    EXPECT_EQ(cc.resetTime, 0.0f);
}

TEST(TerrainDetector, LooksUpLayersAndReadsZeroOffTheMap) {
    TestWorld tw(kVehicleFrame);
    tw.load([&](Scene& s) {
        GameObject& g = s.createObject("Terrain");
        g.transform().setPosition({-50, 0, -50});
        auto* t = g.addComponent<Terrain>();
        t->terrainData->size = {100, 10, 100};
        t->terrainData->setAlphamapResolution(4, 4, 3);
        Alphamap cells(4, 4, 3);
        // Each cell gets full weight on one layer, (row + column) % 3, so the expected layer can
        // be worked out from the position.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) cells.at(r, c, (r + c) % 3) = 1;
        cells.at(0, 0, 0) = 0.5f; // a tie keeps the lower layer
        cells.at(0, 0, 2) = 0.5f;
        t->terrainData->setAlphamaps(0, 0, cells);
    });
    // Built only after the scene is loaded: the layer count is already expected on the next line,
    // so the terrain must exist by now.
    TerrainDetector d;
    EXPECT_EQ(d.numTextures, 3);
    struct Case {
        Vec3 at;
        int layer;
    };
    // The terrain starts at -50 and is 100 wide with 4 cells a side, so a cell is 25. {-20, -50}
    // is 30 in, cell 1 of row 0, layer 1. Points off the map read 0 and are not moved to the
    // nearest cell: at {200, 0} that would be row 2, column 3, layer 2. The 1e30 case must not
    // overflow the cell index.
    const Case cases[] = {
        {{-50, 0, -50}, 0},     {{-49, 0, -49}, 0},   {{-20, 0, -50}, 1}, {{-50, 0, -20}, 1},
        {{49.9f, 0, 49.9f}, 0}, {{50, 0, 50}, 0},     {{50, 0, -50}, 0},  {{-25, 0, 10}, 0},
        {{200, 0, 0}, 0},       {{-60, 0, 0}, 0},     {{0, 0, 1e30f}, 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(d.GetActiveTerrainTextureIdx(k.at), k.layer) << k.at.x << ", " << k.at.z;
    // Cell 1 both ways gives layer 2, the one layer the table above does not reach.
    EXPECT_EQ(d.GetActiveTerrainTextureIdx({-20, 0, -20}), 2);
    // No terrain at all: layer 0, no crash.
    tw.load([](Scene&) {});
    // A new detector for the new scene; the first one was built from a terrain that belongs to the
    // scene just replaced.
    TerrainDetector none;
    EXPECT_EQ(none.numTextures, 0);
    EXPECT_EQ(none.GetActiveTerrainTextureIdx({1, 2, 3}), 0);
}

TEST(CarSwitcher, SwitchesInTurnAtMostEveryFiveSeconds) {
    TestWorld tw(kVehicleFrame);
    ScriptedInput input(tw.world());
    CarSwitcher* sw = nullptr;
    std::vector<GameObject*> cars;
    tw.load([&](Scene& s) {
        GameObject& m = s.createObject(names::object::DriverManager);
        auto* dm = m.addComponent<DriverManager>();
        for (int i = 0; i < 3; ++i) {
            GameObject& car = s.createObject("car " + std::to_string(i));
            car.transform().setPosition({10.0f * static_cast<float>(i), 0, 0});
            // Only car 0 starts active, which matches the first press leading to car 1.
            car.setActive(i == 0);
            cars.push_back(&car);
            GameObject& who = s.createObject("driver " + std::to_string(i));
            // One driver for each car, added in the same order, so an index means the same pair in
            // both lists.
            dm->charactersReverse.emplace_back(&who);
        }
        GameObject& o = s.createObject("switcher");
        sw = o.addComponent<CarSwitcher>();
        for (GameObject* c : cars) sw->cars.emplace_back(c);
        sw->car = &o;
    });
    tw.seconds(0.2f);
    std::vector<int> seen;
    // Four presses for three cars, so the sequence has to wrap from 2 back to 0 and go on.
    for (int press = 0; press < 4; ++press) {
        input.tapKey(KeyCode::E);
        tw.frames(2);
        seen.push_back(sw->m_CurrentActiveCar);
        // A second press within 5 s does nothing.
        input.tapKey(KeyCode::E);
        tw.frames(2);
        EXPECT_EQ(sw->m_CurrentActiveCar, seen.back());
        // Just over the 5 s wait, so the next pass's first press counts again.
        tw.seconds(5.1f);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 1}));
    EXPECT_TRUE(cars[1]->activeSelf());
    EXPECT_FALSE(cars[0]->activeSelf());
}

TEST(TestComponents, MassZeroKeepsTheSmallestPositiveMass) {
    TestWorld tw(kVehicleFrame);
    Rigidbody* rb = nullptr;
    tw.load([&](Scene& s) {
        GameObject& o = s.createObject("box");
        o.addComponent<BoxCollider>(Vec3{1, 1, 1});
        rb = o.addComponent<Rigidbody>();
        o.addComponent<mass1>()->mas = 5;
    });
    tw.frames(2);
    // mas is 5, yet the mass must end up between 0 and 0.001. It has to stay above zero and the
    // body has to remain dynamic.
    EXPECT_GT(rb->mass(), 0.0f);
    EXPECT_LT(rb->mass(), 1e-3f);
    EXPECT_FALSE(rb->isKinematic());
}
