// The battle maps at build index 1 and 2: ground and buildings, the eight vehicles named by the
// "CarModel" values (the battle manager keeps the chosen one), spawn points for soldiers,
// vehicles, enemies and the six crate kinds (four crates of each lying ready), the battle screen
// with the kill counter, the enemy button, both map pictures, the Ready button and the
// countdown, and the two managers.
#include "content/BattleContent.h"
#include "content/HudContent.h"
#include "content/LobbyContent.h"
#include "content/MedicalContent.h"
#include "content/PickupContent.h"
#include "content/VehicleContent.h"

#include "battle/GameManager.h"
#include "battle/Offline_Online.h"
#include "battle/StartGameManager.h"
#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/nav/NavigationWorld.h"
#include "engine/net/client/NetworkView.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace kv::content {

namespace {

// Scene network views: the managers take 1 and 2, the placed vehicles count up from 100, the
// crates lying ready from 700.
constexpr int kManagerView = 1;
constexpr int kMatchStartView = 2;
constexpr int kFirstVehicleView = 100;
constexpr int kFirstCrateView = 700;
// The rise before the soldiers' spawn: its ridge's height and its slabs' thickness, metres.
constexpr float kRiseHeight = 0.3f;
constexpr float kRiseThickness = 0.2f;

std::vector<Vec3> row(Vec3 first, Vec3 step, int n) {
    std::vector<Vec3> out;
    for (int i = 0; i < n; ++i) out.push_back(first + step * static_cast<float>(i));
    return out;
}

} // namespace

void buildBattleMap(Scene& s, int layout) {
    // The second map is the first one turned around and moved, so spawns differ between them.
    const float side = layout == 1 ? -1.0f : 1.0f;
    const Vec3 shift = layout == 1 ? Vec3{40, 0, 0} : Vec3{0, 0, 0};
    auto at = [&](Vec3 p) { return Vec3{p.x * side, p.y, p.z * side} + shift; };

    solidBox(s, "Ground", {0, -0.5f, 0}, {400, 1, 400}).setTag(names::tag::Ground);
    // A low walkable rise between the soldiers' spawn and the vehicles' row, which the soldiers
    // walk over and their feet rest on.
    for (const auto& [foot, top] : {std::pair{Vec3{0, 0, -9}, Vec3{0, 0, -6}}, std::pair{Vec3{0, 0, -3}, Vec3{0, 0, -6}}}) {
        const Vec3 a = at(foot);
        const Vec3 b = at(top) + Vec3{0, kRiseHeight, 0};
        const Vec3 along = (b - a).normalized();
        const Quat tilt = Quat::lookRotation(along, Vec3::up());
        // The top face runs from the foot at ground level to the ridge.
        const Vec3 centre = (a + b) * 0.5f - tilt * Vec3{0, kRiseThickness * 0.5f, 0};
        GameObject& slope = solidBox(s, "Spawn Rise", centre, {30, kRiseThickness, Vec3::distance(a, b)});
        slope.transform().setRotation(tilt);
        slope.setTag(names::tag::Walkable);
    }
    // The enemies walk on a navmesh of the open field and the buildings; half-metre voxels are
    // fine enough for boxes this size and keep the bake short.
    s.system<NavigationWorld>().settings.cellSize = 0.5f;
    s.system<NavigationWorld>().settings.cellHeight = 0.25f;
    GameObject& cam = s.createObject("Main Camera");
    cam.setTag(names::tag::MainCamera);
    cam.addComponent<Camera>();
    cam.transform().setPosition(at({0, 12, -30}));
    cam.addComponent<Light>()->type = LightType::Directional;

    GameObject& buildings = s.createObject("Buildings");
    for (int i = 0; i < 3; ++i)
        solidBox(s, "Building " + std::to_string(i), at({-40.0f + 40.0f * static_cast<float>(i), 5, 60}), {12, 10, 12},
                 &buildings.transform())
            .setTag(names::tag::Building_collidor);

    std::vector<Ref<GameObject>> vehicles;
    int viewId = kFirstVehicleView;
    for (std::size_t i = 0; i < names::car::all.size(); ++i) {
        const Template* t = Templates::find(names::car::all[i]);
        if (!t) continue;
        GameObject* car = s.instantiate(*t, at({-28.0f + 8.0f * static_cast<float>(i), 0, 30}));
        for (NetworkView* v : car->getComponentsInChildren<NetworkView>(true)) v->viewId = viewId++;
        car->setActive(false);
        vehicles.emplace_back(car);
    }

    GameObject& ui = canvas(s, "Battle Canvas");
    // The battle interface's controller object: the pickup slots and the inventory live under it.
    GameObject& uiControll = s.createObject("UiControll", &ui.transform());
    uiControll.setTag(names::tag::UiControll);
    hud::addControlSets(uiControll);
    pickups::addPickupHud(uiControll);
    addRoomChat(ui);
    Text& kills = label(ui, "Kill Counter", "0", {1180, 680});
    Button& enemyButton = button(ui, "Enemy100Button", "Enemies", {1180, 620});
    enemyButton.gameObject().setActive(false);
    GameObject& withBuildings = picture(ui, "map_Building_active", {140, 580});
    GameObject& withoutBuildings = picture(ui, "map_Building_Notactive", {140, 580});
    withoutBuildings.setActive(false);
    // The map screen: the map camera's picture over the middle of the battle. Shown at load so
    // that its switch finds it; the switch hides it until opened.
    GameObject& minimap = widget(ui, "MiniMap Screen", {640, 360}, {660, 660});
    minimap.addComponent<RawImage>()->texture = hud::kMiniMapTexture;
    minimap.setTag(names::tag::MiniMapSC);

    GameObject& managerObject = s.createObject("GameManager");
    managerObject.addComponent<NetworkView>()->viewId = kManagerView;
    auto& gm = *managerObject.addComponent<GameManager>();
    gm.spawnPoints = markers(s, "Soldier Spawn", row(at({-6, 0, -10}), {4 * side, 0, 0}, 4));
    gm.spawnCarsPoints = markers(s, "Vehicle Spawn", row(at({-12, 0, 0}), {8 * side, 0, 0}, 4));
    gm.carsNamePrefab = vehicles;
    for (const char* skin : names::skin::all)
        if (const Template* t = Templates::find(skin)) gm.charsNamePrefab.push_back(t);
    int crateView = kFirstCrateView;
    for (int k = 0; k < 6; ++k) {
        const GameManager::CrateKind& field = GameManager::kCrates[k];
        const CrateKind& kind = crateKind(field.kind);
        auto& places = gm.*field.positions;
        places = markers(s, std::string(kind.tag) + " Position",
                         row(at({-25.0f + 10.0f * static_cast<float>(k), 0, -20}), {0, 0, -1.5f * side}, 4), 90);
        gm.*field.networked = kind.networked;
        gm.*field.local = Templates::find(kind.local);
        // The battle opens with four crates of each kind on their places (scene objects every
        // client has); the manager brings the next four once they are used.
        if (const Template* crate = Templates::find(kind.networked))
            for (const Ref<Transform>& p : places)
                s.instantiateWith(*crate, p->position(), p->rotation(), nullptr, [&](GameObject& root) {
                    if (auto* v = root.getComponent<NetworkView>()) v->viewId = crateView++;
                });
    }
    gm.Buildings = &buildings;
    gm.map_Building_active = &withBuildings;
    gm.map_Building_Notactive = &withoutBuildings;
    gm.textEnemy = &kills;
    gm.EnemyPrefab = Templates::find(kEnemyTemplate);
    gm.EnemySpawnPoints = markers(s, "Enemy Spawn", row(at({-60, 0, 120}), {60 * side, 0, 0}, 3));
    // The enemy vehicles' loop: round the buildings and along the near side of the field.
    GameObject& route = s.createObject(kEnemyWaypoints);
    const Vec3 loop[6] = {{-60, 0, 110}, {60, 0, 110}, {62, 0, 40}, {30, 0, 14}, {-30, 0, 14}, {-62, 0, 40}};
    for (int i = 0; i < 6; ++i) {
        GameObject& p = s.createObject("Enemy Waypoint " + std::to_string(i), &route.transform());
        p.transform().setPosition(at(loop[i]));
    }
    placeEnemies(s, at, layout != 1);
    gm.Enemy100Button = &enemyButton.gameObject();

    GameObject& matchObject = s.createObject("StartGameManager");
    matchObject.addComponent<NetworkView>()->viewId = kMatchStartView;
    matchObject.addComponent<Offline_Online>();
    auto& match = *matchObject.addComponent<StartGameManager>();
    Button& ready = button(ui, "Ready Button", "Ready", {640, 200}, &match, "readyButton");
    match._ReadyButton = &ready.gameObject();
    match.CountText = &label(ui, "Count Text", "", {640, 400});

    // Weapons and crates lying on the map, and a store on every vehicle.
    pickups::placePickups(s, at);
    // The water, the terrain and the vehicles' interface pieces.
    vehicles::placeVehicleScenery(s, at);
    // Every button of the battle screen, wherever it was placed, holds its input by touch.
    hud::addControlInputs(uiControll);
    // The first map has the keyboard pause, the second the slow motion.
    hud::addTimeKeys(uiControll, layout != 1);
    // The pause and settings menu, which takes the driving-mode list the vehicles brought.
    hud::addPauseMenu(ui, uiControll);
    if (layout == 1) hud::addRestartButton(ui);
    hud::addNavigation(s, ui, at);
    // Where the wounded recover.
    medical::placeMedicalPoints(s, at);
    hud::addBattleTip(ui);
    // The screen comes up out of the loading overlay's dark.
    hud::addOpeningFade(s);
    addBattleWords(ui);
}

} // namespace kv::content
