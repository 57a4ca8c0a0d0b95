/*
 * Swaps the small map for the full-screen map camera and back on two on-screen buttons.
 * MiniMapCameraActive holds which one is showing, and each press acts only when it would change
 * that state.
 */
#include "hud/MiniMapCameraS.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/OnScreenInput.h"

namespace kv {

namespace {
const Name kOpen(names::input::MiniMapC);
const Name kClose(names::input::MiniMapCC);
} // namespace

void MiniMapCameraS::start() {
    MiniMapSceneCamera = findWithTag(names::tag::MiniMapSC);
    // The camera follows the flag, so a scene that sets it to true starts with the map open.
    if (GameObject* cam = MiniMapSceneCamera.get()) cam->setActive(MiniMapCameraActive);
}

void MiniMapCameraS::update() {
    if (OnScreenInput::getButtonDown(kOpen) && !MiniMapCameraActive) {
        Log::info("OpenMapButton");
        if (GameObject* cam = MiniMapSceneCamera.get()) cam->setActive(true);
        if (GameObject* small = MiniMapPlayer.get()) small->setActive(false);
        // The flag changes even when either object is missing, so the buttons keep alternating. It
        // is set before the close test below, so both buttons pressed in one frame open and close
        // the map again.
        MiniMapCameraActive = true;
    }
    if (OnScreenInput::getButtonDown(kClose) && MiniMapCameraActive) {
        Log::info("closeButton");
        if (GameObject* cam = MiniMapSceneCamera.get()) cam->setActive(false);
        if (GameObject* small = MiniMapPlayer.get()) small->setActive(true);
        MiniMapCameraActive = false;
    }
}

} // namespace kv
