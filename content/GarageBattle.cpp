// What the garage's choices put on a battle truck: its heavy weapons, one kept by the stored
// choice, and the paint its driver's seat puts on.
#include "content/GarageContent.h"

#include "engine/core/GameObject.h"
#include "garage/CarPicker.h"
#include "garage/PaintApplier.h"
#include "garage/RandomGuns.h"
#include "garage/character_cars_weapon_custom.h"

namespace kv::content {

void fitGarageGuns(GameObject& truck, std::string_view carModel, const std::function<GameObject*(const char*)>& mount) {
    unsigned fits = 0b11111111;
    for (const garage::PickableCar& car : garage::kPickableCars)
        if (carModel == car.carModel) fits = car.weapons;
    auto* keep = truck.addComponent<RandomGunsToyota_2013>();
    for (int i = 0; i < 8; ++i)
        if (fits >> i & 1u)
            if (GameObject* gun = mount(garage::kHeavyWeapons[i].name)) keep->WeaponsCar.emplace_back(gun);
}

PaintApplier& addGaragePaint(GameObject& truck, std::vector<Ref<Renderer>> body) {
    auto* paint = truck.addComponent<toyota16Skins>();
    paint->carMatOr = std::move(body);
    std::shared_ptr<Material>* slots[] = {&paint->carMat1, &paint->carMat2, &paint->carMat3,  &paint->carMat4,
                                          &paint->carMat5, &paint->carMat6, &paint->carMat7,  &paint->carMat8,
                                          &paint->carMat9, &paint->carMat10, &paint->carMat11};
    for (int k = 1; k <= 11; ++k) {
        *slots[k - 1] = paintMaterial(k);
        paint->carMatName.push_back(k);
    }
    return *paint;
}

} // namespace kv::content
