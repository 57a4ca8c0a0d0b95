// What the garage's choices put on a battle truck: its heavy weapons, one kept by the stored
// choice, and the paint its driver's seat puts on.
#include "content/GarageContent.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "garage/CarPicker.h"
#include "garage/PaintApplier.h"
#include "garage/RandomGuns.h"
#include "garage/character_cars_weapon_custom.h"

namespace kv::content {

// Starts from a mask with all eight bits set, so a model with no row in the garage table is
// offered every heavy weapon; a matching row replaces the mask with its own. The returned
// component lists just the guns that were mounted, in table order.
RandomGunsToyota_2013& fitGarageGuns(GameObject& truck, std::string_view carModel,
                                     const std::function<GameObject*(const char*)>& mount) {
    unsigned fits = 0b11111111;
    for (const garage::PickableCar& car : garage::kPickableCars)
        if (carModel == car.carModel) fits = car.weapons;
    auto* keep = truck.addComponent<RandomGunsToyota_2013>();
    // Bit i of the mask stands for kHeavyWeapons[i]: a mask of 0b101 offers entries 0 and 2. A
    // skipped gun leaves no gap, so a position in WeaponsCar can differ from the table index.
    for (int i = 0; i < 8; ++i)
        if (fits >> i & 1u)
            if (GameObject* gun = mount(garage::kHeavyWeapons[i].name)) {
                // Must run before the gun is added: the list is empty just for the first mounted
                // gun, which alone stays active.
                gun->setActive(keep->WeaponsCar.empty());
                keep->WeaponsCar.emplace_back(gun);
            }
    return *keep;
}

PaintApplier& addGaragePaint(GameObject& truck, std::vector<Ref<Renderer>> body) {
    auto* paint = truck.addComponent<toyota16Skins>();
    paint->carMatOr = std::move(body);
    std::shared_ptr<Material>* slots[] = {&paint->carMat1, &paint->carMat2, &paint->carMat3,  &paint->carMat4,
                                          &paint->carMat5, &paint->carMat6, &paint->carMat7,  &paint->carMat8,
                                          &paint->carMat9, &paint->carMat10, &paint->carMat11};
    // Paint k goes to slot k - 1 and its number is appended in the same order, so entry 0 of
    // carMatName is 1 and entry 10 is 11.
    for (int k = 1; k <= 11; ++k) {
        *slots[k - 1] = paintMaterial(k);
        paint->carMatName.push_back(k);
    }
    return *paint;
}

namespace {

// Depth-first search that counts the object itself and stops at the first match.
bool carriesNamedGun(GameObject& o) {
    for (const char* g : names::heavyGun::all)
        if (o.name() == g) return true;
    for (Transform* c : o.transform().children())
        if (carriesNamedGun(c->gameObject())) return true;
    return false;
}

} // namespace

// A battle vehicle built without its guns (a stand-in truck) gets the named gun objects and a
// painted body here, so the garage's choices show in battle whatever builds the trucks.
void fitGarageChoicesOnBattleVehicles() {
    for (const char* car : names::car::all) {
        const Template* t = Templates::find(car);
        if (!t || !t->build) continue;
        // Replaces the template under the same name. The earlier build function is captured by
        // value, so the wrapper calls that one and not itself.
        Templates::add(car, [build = t->build, car](GameObject& root) {
            build(root);
            // Checked after the build, when the truck's parts exist. Either a named gun or a
            // painter is enough to leave the truck as built.
            if (carriesNamedGun(root) || root.getComponentInChildren<PaintApplier>(true)) return;
            GameObject& guns = root.scene().createObject("Guns", &root.transform());
            guns.transform().setLocalPosition({0, 1.8f, -1.0f});
            fitGarageGuns(root, car, [&](const char* name) {
                GameObject& gun = root.scene().createObject(name, &guns.transform());
                auto* r = gun.addComponent<MeshRenderer>();
                r->primitive = PrimitiveType::Cube;
                r->size = {0.22f, 0.26f, 1.7f};
                return &gun;
            });
            GameObject& body = root.scene().createObject("Painted Body", &root.transform());
            auto* r = body.addComponent<MeshRenderer>();
            r->primitive = PrimitiveType::Cube;
            r->size = {2.0f, 1.0f, 4.4f};
            // Half the height of 1.0 either side puts the body between 0.5 and 1.5, below the
            // guns' pivot at 1.8.
            r->center = {0, 1.0f, 0};
            r->setSharedMaterial(paintMaterial(2));
            addGaragePaint(root, {r});
        });
    }
}

} // namespace kv::content
