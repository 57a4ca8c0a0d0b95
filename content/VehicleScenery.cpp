// What a battle map holds around its vehicles: a pond that floats vehicles and drowns soldiers,
// a terrain for the footsteps' ground lookups, the vehicle switcher's "DriverManager", the
// driving-mode menu, and the interface pieces the seats and guns address.
#include "content/VehicleContent.h"

#include <algorithm>
#include <string>

#include "battle/names.h"
#include "content/BattleContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/LayerMask.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/OnScreenButton.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleSettings.h"
#include "vehicles/DriverManager.h"
#include "vehicles/cars_mass_down.h"
#include "vehicles/drivingMode.h"
#include "vehicles/glassManager.h"

namespace kv::content::vehicles {

namespace {

// The child at `index`, making empty place holders up to it when the parent has fewer.
GameObject& slotAt(GameObject& parent, int index, const std::string& name) {
    Transform& t = parent.transform();
    while (t.childCount() <= index) {
        const bool last = t.childCount() == index;
        GameObject& o = parent.scene().createObject(last ? name : "Slot " + std::to_string(t.childCount()), &t);
        o.addComponent<RectTransform>();
    }
    return t.getChild(index)->gameObject();
}

// Terrain layers, in the order the footsteps know them: stone, mud, then grass.
const char* const kGroundLayers[] = {"Stone", "Mud", "Grass"};
// Cells of the terrain's layer map along each side.
constexpr int kGroundCells = 64;

// The ground's surfaces in the first map's coordinates: paved round the buildings, mud round the
// pond, grass elsewhere.
void paintGround(TerrainData& data, const Vec3& corner, const std::function<Vec3(Vec3)>& place) {
    struct Patch {
        Vec3 centre;
        float radius;
        int layer;
    };
    const Patch patches[] = {{{0, 0, 60}, 45, 0}, {kWaterAt, 30, 1}};
    Alphamap map(kGroundCells, kGroundCells, 3);
    const float cell = data.size.x / static_cast<float>(kGroundCells);
    for (int row = 0; row < kGroundCells; ++row)
        for (int column = 0; column < kGroundCells; ++column) {
            const Vec3 at = corner + Vec3{(static_cast<float>(column) + 0.5f) * cell, 0, (static_cast<float>(row) + 0.5f) * cell};
            int layer = 2;
            for (const Patch& p : patches)
                if (Vec3::distance(at, place(p.centre)) < p.radius) layer = p.layer;
            map.at(row, column, layer) = 1;
        }
    data.setAlphamaps(0, 0, map);
}

// The window panel: open, the window buttons, close, and the up and down controls that hold
// "GlassUp" (down lowers the picked windows).
void fillGlassPanel(GameObject& panel) {
    if (panel.getComponent<glassManager>()) return;
    auto* m = panel.addComponent<glassManager>();
    auto control = [&](const char* name, const char* caption, Vec2 at, const char* op) -> GameObject& {
        Button& b = button(panel, name, caption, at, op ? m : nullptr, op);
        b.gameObject().getComponent<RectTransform>()->setSizeDelta({90, 60});
        return b.gameObject();
    };
    m->open = &control("Glass Open", "Windows", {90, 420}, "Open");
    m->glass1 = &control("Glass 1", "1", {60, 500}, "Glass1");
    m->glass2 = &control("Glass 2", "2", {160, 500}, "Glass2");
    m->glass3 = &control("Glass 3", "3", {60, 570}, "Glass3");
    m->glass4 = &control("Glass 4", "4", {160, 570}, "Glass4");
    m->close1 = &control("Glass Close", "X", {260, 500}, "Close");
    m->close2 = &control("Glass Close Picked", "X", {260, 570}, "Close");
    m->Up = &control("Glass Up", "Up", {60, 640}, nullptr);
    m->left = &control("Glass Number", "", {160, 640}, nullptr);
    m->Down = &control("Glass Down", "Down", {260, 640}, nullptr);
    m->text = m->left->getComponentInChildren<Text>(true);
    for (auto [o, v] : {std::pair{m->Up.get(), -1.0f}, std::pair{m->Down.get(), 1.0f}}) {
        // Held like a pedal: "GlassUp" reads the value while a finger holds the control.
        o->addComponent<OnScreenButton>()->axes.push_back({Name(names::input::GlassUp), v});
    }
}

// Where the gun camera is pulled in to the gun: entering the inner volume ("Camera_Trigger1"
// or "Camera_Trigger2") brings it in, leaving the outer one ("Camera_Trigger3") lets it go.
void cameraTriggers(Scene& s, const std::function<Vec3(Vec3)>& place) {
    const struct {
        Vec3 at;
        const char* inner;
    } spots[] = {{{20, 0, 45}, names::tag::cameraTriggers[0]}, {{-35, 0, 70}, names::tag::cameraTriggers[1]}};
    for (const auto& spot : spots) {
        for (const bool inner : {true, false}) {
            GameObject& v = s.createObject(inner ? "Camera Trigger" : "Camera Trigger Edge");
            v.transform().setPosition(place(spot.at));
            v.setTag(inner ? spot.inner : names::tag::cameraTriggers[2]);
            v.setLayer(Layers::IgnoreRaycast);
            const float size = inner ? 12.0f : 18.0f;
            v.addComponent<BoxCollider>(Vec3{size, 8, size}, Vec3{0, 4, 0})->setTrigger(true);
        }
    }
}

} // namespace

void addVehicleHud(GameObject& ui) {
    GameObject& scope = slotAt(slotAt(ui, 1, "Controls"), 15, "Scope Button");
    scope.addComponent<Image>()->sprite = "scope button";
    scope.setActive(false);
    // The window panel; the battle screen shows it while a driver's vehicle has windows.
    fillGlassPanel(slotAt(slotAt(ui, 3, "Vehicle Panels"), 10, "Glass Panel"));
}

void placeVehicleScenery(Scene& s, const std::function<Vec3(Vec3)>& at) {
    auto place = [&](Vec3 p) { return at ? at(p) : p; };
    // The battle's vehicles take the on-screen stick.
    VehicleSettings::setControllerType(CarControllerType::Mobile);

    GameObject& water = s.createObject("Water");
    water.transform().setPosition(place(kWaterAt));
    water.setTag(names::tag::water);
    water.setLayer(Layers::IgnoreRaycast);
    // A pond 20 m across and 4 m deep, its surface at ground level.
    water.addComponent<BoxCollider>(Vec3{20, 4, 20}, Vec3{0, -1.0f, 0})->setTrigger(true);
    auto* pond = water.addComponent<cars_mass_down>();
    // The fog is for a camera under the surface (ground level here), not for the whole map.
    pond->fogOnAtOrBelow = place(kWaterAt).y - 0.5f;
    pond->fogOffAtOrAbove = place(kWaterAt).y - 0.49f;
    pond->EnemySpawnPoints = markers(s, "Water Exit", {place(kWaterAt + Vec3{-15, 0, 0}), place(kWaterAt + Vec3{15, 0, 0})});

    GameObject& ground = s.createObject("Terrain");
    // A terrain grows from its corner along +x and +z: the corner is the lowest of the field's.
    const Vec3 c0 = place({-200, 0, -200}), c1 = place({200, 0, 200});
    const Vec3 corner{std::min(c0.x, c1.x), 0, std::min(c0.z, c1.z)};
    ground.transform().setPosition(corner);
    auto* terrain = ground.addComponent<Terrain>();
    terrain->terrainData->size = {400, 50, 400};
    terrain->terrainData->layerNames.assign(std::begin(kGroundLayers), std::end(kGroundLayers));
    terrain->terrainData->setAlphamapResolution(kGroundCells, kGroundCells, 3);
    paintGround(*terrain->terrainData, corner, place);

    s.createObject(names::object::DriverManager).addComponent<DriverManager>();
    cameraTriggers(s, place);

    if (GameObject* ui = s.findWithTag(names::tag::UiControll)) {
        addVehicleHud(*ui);
        GameObject& menu = widget(*ui, "Driving Mode", {1180, 80}, {200, 40});
        auto* list = menu.addComponent<Dropdown>();
        for (const char* option : {"Standard", "Sport", "Arcade", "Drift", "Off-road", "Heavy"}) list->addOptions({option});
        menu.addComponent<drivingMode>()->DropDwon = list;
    }
}

} // namespace kv::content::vehicles
