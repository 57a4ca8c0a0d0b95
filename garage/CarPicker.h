#pragma once
// The row of eight vehicle buttons that chooses the battle vehicle: a choice stores the
// vehicle's name, moves the check mark onto its button, shows only the heavy-weapon buttons
// that fit it and replaces a stored weapon that does not fit by the vehicle's default.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class RectTransform;
class Transform;

class CarPicker : public Component {
    KV_OPERATIONS(CarPicker)
public:
    Ref<Transform> CheckMark;
    Ref<RectTransform> CheckMarksRT;
    std::vector<Ref<Transform>> Carsbuttons;
    // Each object is named by the "HeavyGun" value of its weapon.
    std::vector<Ref<GameObject>> WeaponsButtons;

    void start() override;

    // Vehicle `row` of the table chosen by its button.
    void choose(int row);

private:
    template <int Row> void chooseOp() { choose(Row); }
    void showWeapons(int row);
    void placeMark(int row);
};

namespace garage {
struct PickableCar {
    const char* operation;
    const char* carModel;
    unsigned weapons; // bit i: entry i of `WeaponsButtons` fits
    const char* defaultGun;
};
inline constexpr PickableCar kPickableCars[8] = {
    {"_Mithsi2009", "MitshiL200 - 2009", 0b00000011, "12.5"},
    {"_Toyota2013", "Toyota_2013", 0b00001011, "12.5"},
    {"_Toyota_2016", "RC_Toyota_2016", 0b00000011, "12.5"},
    {"_Mitshi2017", "M3_MitshiL200 - 2017", 0b00000011, "12.5"},
    {"_Toyota_24", "Toyota_24", 0b01111110, "Rajema"},
    {"_Toyota_M", "Toyota_M", 0b01111110, "Rajema"},
    {"_Toyota_Tundra", "tundra_2019", 0b01111110, "Rajema"},
    {"_Toyota_M_D", "Toyota_M_Dabul", 0b10000011, "12.5"},
};
} // namespace garage

} // namespace kv
