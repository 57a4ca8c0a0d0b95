/*
 * Registers the battle's templates, then ties build indices 0 to 3 to functions that fill a Scene.
 * The death camera's builder hangs its screen under its own root, and both buttons call the
 * component on that root.
 */
#include "content/Registration.h"

#include "battle/names.h"
#include "battle/networkleaveRoom.h"
#include "content/BattleContent.h"
#include "engine/core/BuildList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"

namespace kv::content {

namespace {

// Created where the soldier dies: it ends the battle ten seconds later; its two buttons start
// another battle at once.
void deathCamera(GameObject& root) {
    root.setTag(names::tag::DeathCam);
    root.addComponent<Camera>();
    auto* leave = root.addComponent<networkleaveRoom>();
    GameObject& screen = canvas(root.scene(), "Death Screen");
    screen.transform().setParent(&root.transform(), false);
    label(screen, "Game Over", "Game Over", {640, 500});
    button(screen, "Map 1", "Map 1", {540, 300}, leave, "NetworkScene");
    button(screen, "Play Again", "Play Again", {740, 300}, leave, "Map1Scene");
    // Comes last because it works on a finished screen: the label and both button captions must
    // exist by now.
    addBattleWords(screen);
}

} // namespace

void registerBattleContent() {
    registerPlaceholderSoldiersAndVehicles();
    registerCrateTemplates();
    registerEnemyTemplates();
    // Takes effect only when no template has this name yet; an earlier registration stays.
    templateNamed(kDeathCameraTemplate, deathCamera);

    BuildList::set(kMainMenuScene, "Main Menu", buildMainMenu);
    BuildList::set(kMap1Scene, "Map 1", [](Scene& s) { buildBattleMap(s, 1); });
    BuildList::set(kMap2Scene, "Map 2", [](Scene& s) { buildBattleMap(s, 2); });
    BuildList::set(kSinglePlayerScene, "Single Player", buildSinglePlayerBattle);
}

} // namespace kv::content
