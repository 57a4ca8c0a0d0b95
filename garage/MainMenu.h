#pragma once
// The garage's own menu: switches between its vehicle and character panels and between its
// three preview cameras (vehicle, soldier, weapon).

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

class MainMenu : public Component {
    KV_OPERATIONS(MainMenu)
public:
    Ref<GameObject> main, Cars, Character;
    Ref<GameObject> CarCamera, CharacterCamera, WeaponCamera;
    float xpos = 0, ypos = 0, zpos = 0;    // the weapon camera's place for the Modara vehicle
    float xpos1 = 0, ypos1 = 0, zpos1 = 0; // and for the others

    void start() override;
    void cars();
    void HideCars();
    void character();
    void Hidecharacter();
    void carcamera();
    void charactercamera();
    void weaponcamera();
    void Modaraweaponcamera();

private:
    void onlyCamera(GameObject* cam);
};

} // namespace kv
