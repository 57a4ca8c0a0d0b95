/*
 * Builds the small worlds the battle tests run in, entirely in code. Registration stores templates
 * by name and scene builders by build index; a builder later looks those templates up, so they
 * must be registered before a test map is built, whether by loading it or by a direct call. Each
 * builder creates plain objects, adds a manager and fills its fields by hand. Once running, test
 * soldiers enter themselves in the map manager's player table, and the helpers at the end count
 * and locate what was spawned.
 */
#include "tests/battle/BattleFixture.h"

#include <gtest/gtest.h>

#include "ai/Ai_Weapon.h"
#include "battle/names.h"
#include "battle/networkleaveRoom.h"
#include "engine/core/BuildList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace kv::test {

// Does nothing outside a room or when no map manager exists. Otherwise the key is the owner's
// actor number as text, so a soldier owned by actor 2 is stored under "2" and one without a view
// under "0". A later soldier with the same number replaces the earlier entry.
void FakeControl::start() {
    RoomClient& room = RoomClient::of(world());
    if (!room.inRoom()) return;
    if (GameManager* gm = GameManager::Instance.get().get()) {
        auto* view = getComponent<NetworkView>();
        gm->players[std::to_string(view ? view->ownerActor() : 0)] = this;
    }
}

namespace {

// Shared by both player templates, so they differ in name only. The view sits on the same object
// as the control because start() looks there for the owner.
void soldier(GameObject& root) {
    root.setTag(names::tag::Player);
    root.addComponent<NetworkView>();
    root.addComponent<FakeControl>();
}

// Names carry the index and each point is turned a further quarter: point 0 faces 0 degrees, point
// 1 faces 90, point 2 faces 180. A spawned object that copies the rotation of a turned point is
// therefore caught by spawnPointUnder.
std::vector<Ref<Transform>> points(Scene& s, const std::string& prefix, std::vector<Vec3> at) {
    std::vector<Ref<Transform>> out;
    for (std::size_t i = 0; i < at.size(); ++i) {
        GameObject& p = s.createObject(prefix + " " + std::to_string(i));
        p.transform().setPosition(at[i]);
        p.transform().setRotation(Quat::euler({0, 90.0f * static_cast<float>(i), 0}));
        out.emplace_back(&p.transform());
    }
    return out;
}

// Every kind gets the same four positions, x from 1 to 4 at z 10. Only the point names tell the
// kinds apart, so a lookup must be given the list of the kind it is about.
std::vector<Ref<Transform>> crateSpots(Scene& s, const std::string& kind) {
    return points(s, kind + " spot", {{1, 0, 10}, {2, 0, 10}, {3, 0, 10}, {4, 0, 10}});
}

} // namespace

void registerBattleTestTemplates() {
    Templates::add("player 1", soldier);
    Templates::add("player 2", soldier);
    // An empty builder adds no tag or component; such objects are recognised by name and position
    // alone.
    Templates::add("test enemy", [](GameObject&) {});
    Templates::add("test crate", [](GameObject&) {});
    Templates::add("test crate net", [](GameObject& root) { root.addComponent<NetworkView>(); });
    Templates::add("test deathcam", [](GameObject& root) {
        root.setTag(names::tag::DeathCam);
        root.addComponent<networkleaveRoom>();
    });
    Templates::add("test car A", [](GameObject&) {});
    Templates::add("test car B", [](GameObject&) {});
}

void registerBattleTestScenes() {
    // The scene builders below look templates up by name when they run, so the templates go in
    // first.
    registerBattleTestTemplates();
    BuildList::set(0, "test menu", [](Scene& s) { s.createObject("menu"); });
    BuildList::set(kTestMap, "test map", [](Scene& s) { buildTestMap(s); });
    BuildList::set(kTestSinglePlayer, "test single player", [](Scene& s) { buildSinglePlayer(s); });
}

GameManager& buildTestMap(Scene& s) {
    GameObject& buildings = s.createObject("Buildings");
    GameObject& with = s.createObject("map with");
    GameObject& without = s.createObject("map without");
    GameObject& kills = s.createObject("kills");
    // Kills count up from "0" here, while the single-player counter starts at "100".
    kills.addComponent<Text>()->text = "0";
    GameObject& enemyButton = s.createObject("enemy button");
    enemyButton.setActive(false);

    std::vector<Ref<GameObject>> cars;
    // The map's vehicles are objects already in the scene, not templates. They wait switched off
    // at one place away from both car spawn points, so a vehicle found on a spawn point has been
    // moved there.
    for (const char* name : names::car::all) {
        GameObject& car = s.createObject(name);
        car.transform().setPosition({0, 1, 50});
        car.setActive(false);
        cars.emplace_back(&car);
    }

    GameObject& managerObject = s.createObject("GameManager");
    // View ids are set by hand and must stay distinct within the scene: 1 here, 2 for the match
    // start.
    managerObject.addComponent<NetworkView>()->viewId = 1;
    GameManager& gm = *managerObject.addComponent<GameManager>();
    gm.spawnPoints = points(s, "soldier spawn", {{5, 0, 5}, {6, 0, 5}});
    gm.spawnCarsPoints = points(s, "car spawn", {{20, 0, 0}, {30, 0, 0}});
    gm.carsNamePrefab = cars;
    gm.charsNamePrefab = {Templates::find("player 1"), Templates::find("player 2")};
    gm.Buildings = &buildings;
    gm.map_Building_active = &with;
    gm.map_Building_Notactive = &without;
    gm.textEnemy = kills.getComponent<Text>();
    gm.EnemyPrefab = Templates::find("test enemy");
    gm.EnemySpawnPoints = points(s, "enemy spawn", {{0, 0, 100}, {10, 0, 100}});
    gm.Enemy100Button = &enemyButton;
    const Template* crate = Templates::find("test crate");
    // Each table entry holds pointers to members of the manager, so one loop fills the fields of
    // every crate kind. The networked crate is given by name, the local one as a template pointer.
    for (const GameManager::CrateKind& k : GameManager::kCrates) {
        gm.*k.positions = crateSpots(s, k.kind);
        gm.*k.networked = "test crate net";
        gm.*k.local = crate;
    }

    GameObject& readyButton = s.createObject("ready button");
    readyButton.addComponent<Button>();
    GameObject& countText = s.createObject("count text");
    countText.addComponent<Text>();
    GameObject& matchObject = s.createObject("StartGameManager");
    matchObject.addComponent<NetworkView>()->viewId = 2;
    StartGameManager& match = *matchObject.addComponent<StartGameManager>();
    match.CountText = countText.getComponent<Text>();
    match._ReadyButton = &readyButton;
    // The listener is bound by method name, so a click on the button reaches readyButton on this
    // match object.
    readyButton.getComponent<Button>()->onClick.addPersistentListener(match, Name("readyButton"));

    s.createObject("gunner").addComponent<Ai_Weapon>();
    return gm;
}

// Unlike the map, this scene has no match start and its manager carries no network view.
GameManagerOffline& buildSinglePlayer(Scene& s) {
    GameObject& buildings = s.createObject("Buildings");
    GameObject& with = s.createObject("map with");
    GameObject& without = s.createObject("map without");
    GameObject& counter = s.createObject("enemies");
    counter.addComponent<Text>()->text = "100";
    GameObject& enemyButton = s.createObject("enemy button");
    enemyButton.setActive(false);

    GameObject& managerObject = s.createObject("GameManagerOffline");
    GameManagerOffline& gm = *managerObject.addComponent<GameManagerOffline>();
    gm.spawnPoints = points(s, "soldier spawn", {{5, 0, 5}, {6, 0, 5}});
    gm.spawnCarsPoints = points(s, "car spawn", {{20, 0, 0}, {30, 0, 0}});
    // Vehicles are templates here, so nothing named after them stands in the scene beforehand.
    gm.carsName = {Templates::find("test car A"), Templates::find("test car B")};
    gm.charsName = {Templates::find("player 1"), Templates::find("player 2")};
    gm.Buildings = &buildings;
    gm.map_Building_active = &with;
    gm.map_Building_Notactive = &without;
    gm.textEnemy = counter.getComponent<Text>();
    gm.EnemyPrefab = Templates::find("test enemy");
    gm.EnemySpawnPoints = points(s, "enemy spawn", {{0, 0, 100}, {10, 0, 100}});
    gm.Enemy100Button = &enemyButton;
    const Template* crate = Templates::find("test crate");
    // A kind has a single crate template here, with no networked counterpart.
    for (const GameManagerOffline::CrateKind& k : GameManagerOffline::kCrates) {
        gm.*k.positions = crateSpots(s, k.kind);
        gm.*k.crate = crate;
    }
    return gm;
}

int countNamed(Scene& s, const std::string& name) {
    int n = 0;
    for (GameObject* o : s.objects())
        if (!o->isDestroyed() && o->name() == name) ++n;
    return n;
}

int countTagged(Scene& s, const std::string& tag) {
    int n = 0;
    for (GameObject* o : s.objects())
        if (!o->isDestroyed() && o->compareTag(tag)) ++n;
    return n;
}

// The result keeps the scene's order and owns nothing; the pointers are good only while the scene
// keeps the objects.
std::vector<GameObject*> objectsNamed(Scene& s, const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* o : s.objects())
        if (!o->isDestroyed() && o->name() == name) out.push_back(o);
    return out;
}

// A turned object records a failure but its point is still looked up. Empty references are skipped
// and the first point within the tolerance wins: with the soldier spawns above, an object at (6,
// 0, 5) gives "soldier spawn 1".
std::string spawnPointUnder(const GameObject& o, const std::vector<Ref<Transform>>& points) {
    EXPECT_LT(Quat::angle(o.transform().rotation(), Quat::identity()), 0.01f) << o.name() << " is turned";
    for (const Ref<Transform>& p : points)
        if (p && Vec3::distance(p->position(), o.transform().position()) < 1e-4f) return p->gameObject().name();
    ADD_FAILURE() << o.name() << " stands on none of its spawn points";
    return "";
}

} // namespace kv::test
