// What a battle map holds around its vehicles: a pond that floats vehicles and drowns soldiers,
// a terrain for the footsteps' ground lookups, the vehicle switcher's "DriverManager", the
// driving-mode menu, and the interface pieces the seats and guns address.
#include "content/VehicleContent.h"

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
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/vehicle/VehicleSettings.h"
#include "vehicles/DriverManager.h"
#include "vehicles/cars_mass_down.h"
#include "vehicles/drivingMode.h"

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

// Terrain layers, in the order the footsteps know them.
const char* const kGroundLayers[] = {"Sand", "Grass", "Rock"};

} // namespace

void addVehicleHud(GameObject& ui) {
    GameObject& scope = slotAt(slotAt(ui, 1, "Controls"), 15, "Scope Button");
    scope.addComponent<Image>()->sprite = "scope button";
    scope.setActive(false);
    // The window panel's place; the glass controls fill it.
    slotAt(slotAt(ui, 3, "Vehicle Panels"), 10, "Glass Panel");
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
    ground.transform().setPosition(place({-200, 0, -200}));
    auto* terrain = ground.addComponent<Terrain>();
    terrain->terrainData->size = {400, 50, 400};
    terrain->terrainData->layerNames.assign(std::begin(kGroundLayers), std::end(kGroundLayers));
    terrain->terrainData->setAlphamapResolution(16, 16, 3);
    terrain->terrainData->setLayerWeights({0.2f, 0.7f, 0.1f});

    s.createObject(names::object::DriverManager).addComponent<DriverManager>();

    if (GameObject* ui = s.findWithTag(names::tag::UiControll)) {
        addVehicleHud(*ui);
        GameObject& menu = widget(*ui, "Driving Mode", {1180, 80}, {200, 40});
        auto* list = menu.addComponent<Dropdown>();
        for (const char* option : {"Standard", "Sport", "Arcade", "Drift", "Off-road", "Heavy"}) list->addOptions({option});
        menu.addComponent<drivingMode>()->DropDwon = list;
    }
}

} // namespace kv::content::vehicles
