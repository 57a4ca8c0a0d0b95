// On battle vehicles: the mounted weapon kept from the garage's choice, the paint put on when
// the driver sits down, and the random colour; offline, and online where every client and a
// later joiner see the owner's choice and a forged message changes nothing.
#include <gtest/gtest.h>

#include "battle/names.h"
#include "engine/core/BuildList.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Random.h"
#include "engine/core/Template.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/settings/Settings.h"
#include "garage/ChangeColor.h"
#include "garage/Customization.h"
#include "garage/PaintApplier.h"
#include "garage/RandomGuns.h"
#include "content/GarageContent.h"
#include "tests/support/LoopbackRoom.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

constexpr const char* kTruck = "garage test truck";
constexpr const char* kSoldier = "garage test soldier";
// Registered in the build list and loaded into each client's world by `FittingRoom::SetUp`, so all
// the worlds of a room stand in the same scene.
constexpr int kRoomScene = 191;

// A truck with every heavy weapon as a named object, its paint and its colour.
void buildTruck(GameObject& root, bool online) {
    // The view comes first because the lamp's `ChangeColor` looks it up on the root further down.
    root.addComponent<NetworkView>();
    auto* body = root.addComponent<MeshRenderer>();
    body->setSharedMaterial(Material::create("scene paint"));
    auto* guns = root.addComponent<RandomGunsToyota_2013>();
    // Each gun object carries its name from `names::heavyGun::all`. That name is what a stored
    // "HeavyGun" value selects and what `gunsKept` reads back, so the two must stay spelled alike.
    for (const char* g : names::heavyGun::all) guns->WeaponsCar.emplace_back(&root.scene().createObject(g, &root.transform()));
    auto* paint = root.addComponent<toyota16Skins>();
    paint->carMatOr.emplace_back(body);
    // Six numbers for six materials: number k belongs to slot `carMat`k, filled below from
    // `slots[k - 1]`. The tests count on the material for 5 being named "Paint 5".
    paint->carMatName = {1, 2, 3, 4, 5, 6};
    std::shared_ptr<Material>* slots[] = {&paint->carMat1, &paint->carMat2, &paint->carMat3, &paint->carMat4,
                                          &paint->carMat5, &paint->carMat6};
    for (int k = 1; k <= 6; ++k) *slots[k - 1] = content::paintMaterial(k);
    GameObject& lamp = root.scene().createObject("lamp", &root.transform());
    // The lamp has its own material, so a colour change can be checked apart from the paint on the
    // body.
    lamp.addComponent<MeshRenderer>()->setSharedMaterial(Material::create("lamp"));
    lamp.addComponent<ChangeColor>()->colourView = root.getComponent<NetworkView>();
    if (online) {
        guns->Offline = false;
        paint->Offline = false;
    }
}

// Returns the names of the truck's children in child order, leaving out the lamp and anything
// already destroyed. A new child of the truck that is not a gun must be filtered here too, or
// every comparison against a gun list fails.
std::vector<std::string> gunsKept(GameObject& truck) {
    std::vector<std::string> out;
    for (Transform* c : truck.transform().children())
        if (!c->gameObject().isDestroyed() && c->gameObject().name() != "lamp") out.push_back(c->gameObject().name());
    return out;
}

class Fitting : public ::testing::Test {
protected:
    // The store is static and outlives a single test, so it is emptied before each one; a leftover
    // "HeavyGun" would otherwise decide the next truck.
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
    }
    // Loads a new scene with one offline truck and runs two frames, in which the truck makes its
    // choice. Settings must therefore be written before the call. The pointer belongs to the scene
    // just loaded, so take a fresh one after each call.
    GameObject& truck() {
        GameObject* t = nullptr;
        tw.load([&](Scene& s) {
            t = &s.createObject("truck");
            buildTruck(*t, false);
        });
        tw.frames(2);
        return *t;
    }
    TestWorld tw;
};

// Covers two exact matches and two fallbacks: without a key the truck keeps "12.5", while a name
// that matches no gun, such as "Trebuchet", leaves all of them in place.
TEST_F(Fitting, TheStoredWeaponIsKept) {
    struct Case {
        const char* stored; // null: no key
        std::vector<std::string> kept;
    };
    const std::vector<std::string> all(names::heavyGun::all.begin(), names::heavyGun::all.end());
    const Case cases[] = {{"Kornet", {"Kornet"}}, {"B-8V20", {"B-8V20"}}, {nullptr, {"12.5"}}, {"Trebuchet", all}};
    for (const Case& c : cases) {
        // The null that stands for a missing key must not reach the trace as a string, hence the
        // replacement text.
        SCOPED_TRACE(c.stored ? c.stored : "none");
        Settings::deleteAll();
        if (c.stored) Settings::setString("HeavyGun", c.stored);
        GameObject& t = truck();
        EXPECT_EQ(gunsKept(t), c.kept);
    }
}

TEST_F(Fitting, RandomGunsKeepExactlyOneOfTwo) {
    for (std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        // Seeded before the scene is built, so the draw made during the following frames is
        // repeatable for each seed.
        Random::seed(seed);
        RandomGunsMitshi* guns = nullptr;
        tw.load([&](Scene& s) {
            GameObject& t = s.createObject("truck");
            guns = t.addComponent<RandomGunsMitshi>();
            guns->WeaponsCar = {&s.createObject("A", &t.transform()), &s.createObject("B", &t.transform())};
        });
        tw.frames(2);
        int alive = 0;
        // A reference to a destroyed object tests false, so this counts the guns that survived.
        for (auto& w : guns->WeaponsCar) alive += w ? 1 : 0;
        EXPECT_EQ(alive, 1);
        // Asks for the variant that was not drawn: with variant 1 drawn it requests 2, otherwise
        // 1. Repeating the drawn one would prove nothing, as the count would stay at one either
        // way.
        guns->SpawnRandomEnemy(guns->variant() == 1 ? 2 : 1); // a second choice changes nothing
        tw.frame();
        alive = 0;
        for (auto& w : guns->WeaponsCar) alive += w ? 1 : 0;
        EXPECT_EQ(alive, 1);
    }
}

TEST_F(Fitting, PaintGoesOnWhenTheDriverSitsDown) {
    struct Case {
        bool stored;
        int paint;
        int applied;
    };
    // Only 1 to 6 name a paint. A missing key, a stored 0, and 7 or 12 beyond the last slot all
    // give `applied()` 0 and leave "scene paint" on the body; 5 gives "Paint 5".
    const Case cases[] = {{false, 0, 0}, {true, 0, 0}, {true, 5, 5}, {true, 7, 0}, {true, 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paint);
        Settings::deleteAll();
        if (c.stored) Settings::setInt("CarMaterials", c.paint);
        GameObject& t = truck();
        // The store is read in answer to this message, not only at start, which is why the online
        // test below can change "CarMaterials" just before sending it.
        sendMessage(t, names::msg::applyCarSkin);
        auto& paint = *t.getComponent<PaintApplier>();
        EXPECT_EQ(paint.applied(), c.applied);
        EXPECT_EQ(t.getComponent<MeshRenderer>()->sharedMaterial()->name,
                  c.applied ? "Paint " + std::to_string(c.applied) : std::string("scene paint"));
    }
}

// Client 1 owns a truck; client 0 is the master; client 2 joins after everything was sent.
class FittingRoom : public ::testing::Test {
protected:
    // The order matters: templates and scenes are in place before any client connects, and client
    // 0 creates the room before client 1 joins, which makes it the master. Client 2 is connected
    // here but stays outside the room. A failed assertion in this method keeps the test body from
    // running.
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
        Templates::add(kTruck, [](GameObject& root) { buildTruck(root, true); });
        Templates::add(kSoldier, [](GameObject& root) {
            root.addComponent<NetworkView>();
            auto* look = root.addComponent<Customization>();
            look->Offline = false;
            content::buildSoldierLook(root, *look);
        });
        BuildList::set(kRoomScene, "garage room", [](Scene& s) { s.createObject("ground"); });
        for (int i = 0; i < room.size(); ++i) room.world(i).loadSceneNow(kRoomScene);
        for (int i = 0; i < room.size(); ++i) room.client(i).connectLoopback(room.hub());
        ASSERT_TRUE(room.stepUntil([&] {
            for (int i = 0; i < room.size(); ++i)
                if (!room.client(i).isConnected()) return false;
            return true;
        }));
        room.client(0).createRoom("garage", CreateRoomOptions{});
        ASSERT_TRUE(room.stepUntil([&] { return room.client(0).inRoom(); }));
        room.client(1).joinRoom("garage");
        ASSERT_TRUE(room.stepUntil([&] { return room.client(1).inRoom(); }));
    }
    // Brings in client 2 and waits until its truck exists, because the helpers below dereference
    // `copy(2)` unchecked. The ten extra steps leave time for the earlier choices to reach the new
    // copy.
    void joinLate() {
        room.client(2).joinRoom("garage");
        ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && copy(2); }));
        room.steps(10);
    }
    // Finds a client's copy by the template name on its view, skipping destroyed objects; null
    // while the object has not arrived. It returns the first match, so a test should keep one
    // object per template.
    GameObject* copy(int client, const char* templateName = kTruck) {
        for (GameObject* o : room.world(client).scene().objects())
            if (auto* v = o->getComponent<NetworkView>(); v && v->templateName == templateName && !o->isDestroyed())
                return o;
        return nullptr;
    }
    std::string paintOf(int client) { return copy(client)->getComponent<MeshRenderer>()->sharedMaterial()->name; }
    // Needs both the truck and its lamp to exist on that client; wait for `copy` to be non-null
    // before calling.
    Color colourOf(int client) {
        GameObject* lamp = nullptr;
        for (Transform* c : copy(client)->transform().children())
            if (c->gameObject().name() == "lamp") lamp = &c->gameObject();
        return lamp->getComponent<MeshRenderer>()->material()->color();
    }

    LoopbackRoom room{3};
};

TEST_F(FittingRoom, EveryClientAndALaterJoinerSeeTheOwnersChoices) {
    Settings::setString("HeavyGun", "Kornet");
    Settings::setInt("CarMaterials", 4);
    room.with(1, [&] { room.client(1).instantiate(kTruck, Vec3{}, Quat::identity()); });
    // Without this step the owner's truck would start after the store is rewritten below and would
    // pick "12.5" instead of "Kornet".
    room.step(); // the owner's copy starts and decides
    // The others' stores say otherwise: what they show must come from the owner.
    Settings::setString("HeavyGun", "12.5");
    Settings::setInt("CarMaterials", 2);
    ASSERT_TRUE(room.stepUntil([&] { return copy(0) != nullptr; }));
    room.steps(10);
    // The driver sits down on the owner's client; the seat tells the truck.
    Settings::setInt("CarMaterials", 4);
    room.with(1, [&] { sendMessage(*copy(1), names::msg::applyCarSkin); });
    // A passenger on the master's client sitting down sends nothing of its own.
    Settings::setInt("CarMaterials", 2);
    room.with(0, [&] { sendMessage(*copy(0), names::msg::applyCarSkin); });
    // Lets the paint message reach client 0 before client 2 joins, so the late joiner has to learn
    // it from what the room kept rather than from a live message.
    room.steps(10);
    joinLate();
    for (int c : {0, 1, 2}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(gunsKept(*copy(c)), std::vector<std::string>{"Kornet"});
        EXPECT_EQ(paintOf(c), "Paint 4");
        // The colour is random, so no fixed value can be expected; the owner's copy is the
        // reference for the others.
        const Color want = colourOf(1), got = colourOf(c);
        EXPECT_FLOAT_EQ(got.r, want.r);
        EXPECT_FLOAT_EQ(got.g, want.g);
        EXPECT_FLOAT_EQ(got.b, want.b);
    }
}

TEST_F(FittingRoom, AForgedMessageChangesNothing) {
    Settings::setString("HeavyGun", "ZPU-2");
    room.with(1, [&] { room.client(1).instantiate(kTruck, Vec3{}, Quat::identity()); });
    ASSERT_TRUE(room.stepUntil([&] { return copy(0) != nullptr; }));
    room.steps(10);
    const Color before = colourOf(1);
    // Capturing starts only now, so a line logged while the room was set up cannot satisfy the
    // check at the end.
    LogCapture log;
    // The master client is not the truck's owner: its gun, paint and colour are refused.
    room.with(0, [&] {
        auto* v = copy(0)->getComponent<NetworkView>();
        v->rpc(names::net::SpawnRandomEnemy, RpcTarget::All, {8});
        v->rpc(names::net::carmate, RpcTarget::All, {5});
        v->rpc(names::net::ChangeColour, RpcTarget::All, {Vec3{1, 0, 1}});
    });
    room.steps(10);
    // `RpcTarget::All` includes the sender, so the master's own copy must have refused the
    // messages as well as the owner's.
    for (int c : {0, 1}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(gunsKept(*copy(c)), std::vector<std::string>{"ZPU-2"});
        EXPECT_EQ(paintOf(c), "scene paint");
        EXPECT_FLOAT_EQ(colourOf(c).r, before.r);
        EXPECT_FLOAT_EQ(colourOf(c).g, before.g);
    }
    // Shows that the messages arrived and were turned down; unchanged trucks alone would look the
    // same if nothing had been delivered.
    EXPECT_TRUE(log.contains("ignored"));
}

// A battle keeps on each client the vehicle its player chose: a scene truck the master let go
// is decided by whoever takes it over (its driver), with that player's stored weapon.
TEST_F(FittingRoom, ASceneTruckNobodyDecidedIsDecidedByItsNewOwner) {
    // Both copies get this same view id, which is what makes them one networked object although
    // each client builds its own.
    constexpr int kSceneTruckView = 700;
    auto place = [&](int c) {
        GameObject* t = nullptr;
        room.with(c, [&] {
            // Goes through the scene and not through `RoomClient::instantiate`, so each client
            // places its own copy as it would for an object that is part of the scene.
            t = room.world(c).scene().instantiateWith(*Templates::find(kTruck), Vec3{}, Quat::identity(), nullptr,
                                                      [&](GameObject& root) {
                                                          root.getComponent<NetworkView>()->viewId = kSceneTruckView;
                                                      });
        });
        return t;
    };
    Settings::setString("HeavyGun", "Kornet");
    GameObject* mastersTruck = place(0);
    GameObject* mine = place(1);
    // The master's battle keeps another vehicle: its copy goes before it decides anything.
    room.with(0, [&] { room.world(0).scene().destroy(mastersTruck); });
    room.steps(10);
    ASSERT_EQ(gunsKept(*mine).size(), names::heavyGun::all.size()) << "nothing decided yet";
    // Client 1's driver sits down: the truck now acts for client 1's soldier.
    room.with(1, [&] { room.client(1).instantiate(kSoldier, Vec3{5, 0, 0}, Quat::identity()); });
    ASSERT_TRUE(room.stepUntil([&] { return copy(1, kSoldier) != nullptr; }));
    // The truck's view now takes its owner from the soldier's view. Client 1 created that soldier,
    // so the truck becomes client 1's and reads the "Kornet" stored at the top.
    room.with(1, [&] { mine->getComponent<NetworkView>()->ownerFollows = copy(1, kSoldier)->getComponent<NetworkView>(); });
    room.steps(5);
    EXPECT_EQ(gunsKept(*mine), std::vector<std::string>{"Kornet"});
}

TEST_F(FittingRoom, EveryClientSeesTheOwnersSoldierLook) {
    Settings::setString("Cap", "7");
    Settings::setString("SunG", "2");
    room.with(1, [&] { room.client(1).instantiate(kSoldier, Vec3{}, Quat::identity()); });
    // As with the truck, the owner must dress its soldier before the store is changed to values
    // that the other clients must not show.
    room.step();
    Settings::setString("Cap", "3");
    Settings::setString("SunG", "4");
    ASSERT_TRUE(room.stepUntil([&] { return copy(0, kSoldier) != nullptr; }));
    room.steps(10);
    // `joinLate` cannot be used here: it waits for a truck, and this room has only a soldier.
    room.client(2).joinRoom("garage");
    ASSERT_TRUE(room.stepUntil([&] { return room.client(2).inRoom() && copy(2, kSoldier); }));
    room.steps(10);
    for (int c : {0, 1, 2}) {
        SCOPED_TRACE(c);
        auto* look = copy(c, kSoldier)->getComponent<Customization>();
        // Items not chosen are destroyed on a battle soldier, so a live reference marks the one
        // kept. Stored numbers count from 1 and indices from 0: "7" leaves item 6 and "2" leaves
        // item 1.
        std::vector<int> headgear, glasses;
        for (std::size_t i = 0; i < look->characters_2items.size(); ++i)
            if (look->characters_2items[i]) headgear.push_back(static_cast<int>(i));
        for (std::size_t i = 0; i < look->characters_4items.size(); ++i)
            if (look->characters_4items[i]) glasses.push_back(static_cast<int>(i));
        EXPECT_EQ(headgear, std::vector<int>{6});
        EXPECT_EQ(glasses, std::vector<int>{1});
    }
}

} // namespace
