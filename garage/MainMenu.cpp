/*
 * Switches the garage's panels and preview cameras by turning their objects on and off. Opening
 * the vehicle or the character panel hides the other one, while the hide operations leave both
 * closed. The camera operations all go through onlyCamera, and the weapon views then move the
 * camera they share. References that are not set are passed over.
 */
#include "garage/MainMenu.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace kv {

namespace {
void setActive(const Ref<GameObject>& o, bool on) {
    if (o) o->setActive(on);
}
} // namespace

void MainMenu::describe(Operations<MainMenu>& ops) {
    ops.message("cars", &MainMenu::cars);
    ops.message("HideCars", &MainMenu::HideCars);
    ops.message("character", &MainMenu::character);
    ops.message("Hidecharacter", &MainMenu::Hidecharacter);
    ops.message("carcamera", &MainMenu::carcamera);
    ops.message("charactercamera", &MainMenu::charactercamera);
    ops.message("weaponcamera", &MainMenu::weaponcamera);
    ops.message("Modaraweaponcamera", &MainMenu::Modaraweaponcamera);
}

// Only turns things on: the other panels and cameras keep the state the scene gave them.
void MainMenu::start() {
    setActive(main, true);
    setActive(CarCamera, true);
}

void MainMenu::cars() {
    setActive(Character, false);
    setActive(Cars, true);
}
void MainMenu::HideCars() { setActive(Cars, false); }
void MainMenu::character() {
    setActive(Cars, false);
    setActive(Character, true);
}
void MainMenu::Hidecharacter() { setActive(Character, false); }

// The other cameras go off before the wanted one comes on, so a switch never has two of the three
// on together. A null cam turns off those that are set and shows none.
void MainMenu::onlyCamera(GameObject* cam) {
    for (const Ref<GameObject>* c : {&CarCamera, &CharacterCamera, &WeaponCamera})
        if (c->get() != cam) setActive(*c, false);
    if (cam) cam->setActive(true);
}

void MainMenu::carcamera() { onlyCamera(CarCamera.get()); }
void MainMenu::charactercamera() { onlyCamera(CharacterCamera.get()); }
// One weapon camera serves both weapon views, so each operation must set the position again;
// otherwise the place of the previous view would remain.
void MainMenu::weaponcamera() {
    onlyCamera(WeaponCamera.get());
    if (WeaponCamera) WeaponCamera->transform().setPosition({xpos1, ypos1, zpos1});
}
void MainMenu::Modaraweaponcamera() {
    onlyCamera(WeaponCamera.get());
    if (WeaponCamera) WeaponCamera->transform().setPosition({xpos, ypos, zpos});
}

} // namespace kv
