// The single-player battle: the single-player manager counts a hundred enemies down, with the
// soldier chosen in the garage, one random vehicle, the six crate kinds, and a Ready button
// whose countdown releases the soldier and the enemies' fire.
#include "content/BattleContent.h"
#include "content/HudContent.h"

#include "battle/GameManagerOffline.h"
#include "battle/StartGameManager.h"
#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace kv::content {

// Templates are looked up by name while the scene is built, so they must be registered before this
// runs. Missing vehicles and soldiers are left out of their lists, while a missing crate or enemy
// template is stored as null.
void buildSinglePlayerBattle(Scene& s) {
    // One metre thick and centred half a metre down, so the top face lies at height 0, where the
    // spawn markers stand.
    solidBox(s, "Ground", {0, -0.5f, 0}, {300, 1, 300}).setTag(names::tag::Ground);
    GameObject& cam = s.createObject("Main Camera");
    cam.setTag(names::tag::MainCamera);
    cam.addComponent<Camera>();
    cam.transform().setPosition({0, 12, -30});
    cam.addComponent<Light>()->type = LightType::Directional;

    GameObject& buildings = s.createObject("Buildings");
    for (int i = 0; i < 2; ++i)
        solidBox(s, "Building " + std::to_string(i), {-30.0f + 60.0f * static_cast<float>(i), 5, 50}, {14, 10, 14},
                 &buildings.transform())
            .setTag(names::tag::Building_collidor);

    GameObject& ui = canvas(s, "Battle Canvas");
    // The manager comes before the buttons because two of them take it as their target.
    GameObject& managerObject = s.createObject("GameManagerOffline");
    auto& gm = *managerObject.addComponent<GameManagerOffline>();
    Text& counter = label(ui, "Enemy Counter", "100", {1180, 680});
    // The enemy button calls the next enemy in.
    Button& enemyButton = button(ui, "Enemy100Button", "Next Enemy", {1180, 620}, &gm, "spawnEnemy");
    // Hidden from the start; the manager gets the object through Enemy100Button below.
    enemyButton.gameObject().setActive(false);
    button(ui, "Leave Button", "Leave", {1180, 40}, &gm, "LeaveRoom", Value(0.0f));
    GameObject& withBuildings = picture(ui, "map_Building_active", {140, 580});
    GameObject& withoutBuildings = picture(ui, "map_Building_Notactive", {140, 580});
    withoutBuildings.setActive(false);

    gm.spawnPoints = markers(s, "Soldier Spawn", {{-4, 0, -10}, {0, 0, -10}, {4, 0, -10}});
    gm.spawnCarsPoints = markers(s, "Vehicle Spawn", {{-10, 0, 0}, {0, 0, 0}, {10, 0, 0}});
    // Skipping unregistered names keeps nulls out of the list, but an index into it then no longer
    // matches the index in names::car::all.
    for (const char* car : names::car::all)
        if (const Template* t = Templates::find(car)) gm.carsName.push_back(t);
    for (const char* skin : names::skin::all)
        if (const Template* t = Templates::find(skin)) gm.charsName.push_back(t);
    for (int k = 0; k < 6; ++k) {
        // Each entry pairs a crate kind's tag with the manager's own fields for it, as pointers to
        // members, so one loop fills six sets of fields. crateKind fails its check on a tag the
        // content lacks.
        const GameManagerOffline::CrateKind& field = GameManagerOffline::kCrates[k];
        const CrateKind& kind = crateKind(field.kind);
        // The kinds stand side by side, ten metres apart: x runs from -25 for the first to 25 for
        // the sixth. Each has four places going back in steps of 1.5 metres, each turned 90
        // degrees from the one before.
        const float x = -25.0f + 10.0f * static_cast<float>(k);
        gm.*field.positions =
            markers(s, std::string(kind.tag) + " Position", {{x, 0, -20}, {x, 0, -21.5f}, {x, 0, -23}, {x, 0, -24.5f}}, 90);
        // Only the local template is used here; the crates of this battle carry no network view.
        gm.*field.crate = Templates::find(kind.local);
    }
    gm.Buildings = &buildings;
    gm.map_Building_active = &withBuildings;
    gm.map_Building_Notactive = &withoutBuildings;
    gm.textEnemy = &counter;
    gm.EnemyPrefab = Templates::find(kEnemyTemplate);
    gm.EnemySpawnPoints = markers(s, "Enemy Spawn", {{-50, 0, 100}, {0, 0, 110}, {50, 0, 100}});
    gm.Enemy100Button = &enemyButton.gameObject();
    gm.Camera = &cam;

    GameObject& matchObject = s.createObject("StartGameManager");
    auto& match = *matchObject.addComponent<StartGameManager>();
    Button& ready = button(ui, "Ready Button", "Ready", {640, 200}, &match, "readyButton");
    match._ReadyButton = &ready.gameObject();
    // Starts empty, so nothing shows in the middle of the screen until a text is set.
    match.CountText = &label(ui, "Count Text", "", {640, 400});
    hud::addOpeningFade(s);
    // Stays last: it goes through the texts under the canvas when called, so a caption added
    // afterwards would be left out of the language table.
    addBattleWords(ui);
}

} // namespace kv::content
