#pragma once
// The pause menu's scene objects for the menu tests: the panels, the three sliders (each
// storing all three when moved, as the battle binds them), the read-outs and two on-screen
// control sets; build index 0 (the menu), 1 (a map) and kPauseMap (a battle with the menu).

#include <string>

#include "battle/GameManagerUI.h"
#include "engine/core/BuildList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace kv::test {

inline constexpr int kMenu = 0;
inline constexpr int kMapOne = 1;
inline constexpr int kPauseMap = 95;

inline GameManagerUI& buildPauseMenu(Scene& s) {
    GameObject& o = s.createObject("GameManagerUI");
    auto* m = o.addComponent<GameManagerUI>();
    m->PaussePanell = &s.createObject("Pause Panel");
    m->Settings = &s.createObject("Settings Panel");
    m->PaussePanell->setActive(false);
    m->Settings->setActive(false);
    Slider* sliders[3];
    for (int i = 0; i < 3; ++i) {
        sliders[i] = s.createObject("Slider " + std::to_string(i)).addComponent<Slider>();
        sliders[i]->setMaxValue(10);
        sliders[i]->onValueChanged.addPersistentListener(*m, Name("sliderr1"));
    }
    m->slider1 = sliders[0];
    m->slider2 = sliders[1];
    m->slider3 = sliders[2];
    m->pingText = s.createObject("Ping").addComponent<Text>();
    m->fpsText = s.createObject("FPS").addComponent<Text>();
    m->Touchpads = {Ref<GameObject>(&s.createObject("Controls")), Ref<GameObject>(&s.createObject("Look Pad"))};
    return *m;
}

inline void registerPauseScenes() {
    BuildList::set(kMenu, "menu", [](Scene&) {});
    BuildList::set(kMapOne, "map one", [](Scene&) {});
    BuildList::set(kPauseMap, "pause map", [](Scene& s) { buildPauseMenu(s); });
}

} // namespace kv::test
