/*
 * Start records the main cameras and leaves only the missile's own on. Update waits for target to
 * vanish, then schedules the rig's removal and the coroutine that restores the gunner's view.
 * Clients that do not control the missile only switch off the rig's cameras and schedule its
 * removal.
 */
#include "combat/kornet_timed_camer.h"

#include "battle/names.h"
#include "combat/HealthAuthority.h"
#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/OnScreenInput.h"
#include "engine/net/client/NetworkView.h"

namespace kv {

namespace {
// The gunner's view returns this long before the rig disappears.
constexpr float HandBackLead = 0.1f;

void toInterface(const char* message) {
    if (GameObject* ui = findWithTag(names::tag::UiControll)) sendMessage(*ui, message);
}

// Walks the whole subtree, including below a camera just switched off; the root object itself is
// not tested.
void switchOffOwnCameras(Transform& t) {
    for (Transform* child : t.children()) {
        if (child->gameObject().compareTag(names::tag::MainCamera)) child->gameObject().setActive(false);
        switchOffOwnCameras(*child);
    }
}
} // namespace

void kornet_timed_camer::describe(Operations<kornet_timed_camer>& ops) {
    ops.message("ActiveCamera", &kornet_timed_camer::ActiveCamera);
}

void kornet_timed_camer::awake() { names::readOffline(Offline); }

bool kornet_timed_camer::controlling() const {
    if (Offline) return true;
    const NetworkView* view = pv.get();
    // A missing NetworkView counts as control, so such a rig behaves as it does offline.
    return !view || view->isMine();
}

void kornet_timed_camer::start() {
    if (!Offline) pv = getComponent<NetworkView>();
    if (!controlling()) {
        // Another player's missile: its camera must not become this client's view.
        switchOffOwnCameras(transform());
        return;
    }
    Cams.clear();
    for (GameObject* cam : findAllWithTag(names::tag::MainCamera)) {
        // Each camera is recorded before it is switched off, so ActiveCamera can reach it later
        // without a new search.
        Cams.emplace_back(cam);
        if (cam->name() != names::object::Kornet_R_Camera) cam->setActive(false);
    }
}

void kornet_timed_camer::update() {
    if (!target) {
        // target stays null in later frames, so this flag keeps the removal from being scheduled
        // again.
        if (!removalScheduled_) {
            removalScheduled_ = true;
            scene().destroy(&gameObject(), lifeTime);
            if (controlling()) startCoroutine(removeForRoom());
        }
        if (!controlling()) return;
        // Disarming first makes the hand-back start once, not every frame until the rig goes.
        if (sequenceArmed) {
            sequenceArmed = false;
            startCoroutine(Name("ActiveCamera"));
        }
    }
    if (!controlling()) return;
    // Only the first release of fire sends these two messages, because Fire1Up is then cleared.
    if (OnScreenInput::getButtonUp(names::input::Fire1) && Fire1Up) {
        toInterface(names::msg::uiKornetOn);
        toInterface(names::msg::offCarweapon);
        Fire1Up = false;
    }
}

Coroutine kornet_timed_camer::removeForRoom() {
    co_await wait(lifeTime);
    combat::removeShared(gameObject(), Offline);
}

Coroutine kornet_timed_camer::ActiveCamera() {
    // With lifeTime 10 this resumes after 9.9 seconds. It must finish before the rig, which runs
    // the coroutine, is removed at 10.
    co_await wait(lifeTime - HandBackLead);
    for (auto& ref : Cams)
        if (GameObject* cam = ref.get(); cam && cam->name() == names::object::Kornet_Camera) cam->setActive(true);
    toInterface(names::msg::weapon);
    toInterface(names::msg::onCarweapon);
}

} // namespace kv
