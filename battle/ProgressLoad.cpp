#include "battle/ProgressLoad.h"

#include <algorithm>
#include <string>

#include "battle/LoadingModal.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"

namespace kv {

void ProgressLoad::loadWithProgress(int buildIndex) {
    if (op_) return;
    // The world logs an index outside the build list and refuses it.
    op_ = world().loadSceneAsync(buildIndex);
    if (!op_) return;
    if (GameObject* screen = loadingScreen.get()) screen->setActive(true);
    if (LoadingModal* overlay = LoadingModal::s_Instance.get().get()) {
        overlay->FadeIn();
        if (auto* group = overlay->getComponent<CanvasGroup>()) group->blocksRaycasts = true;
        op_->allowSceneActivation = false;
    }
    startCoroutine(showProgress());
}

Coroutine ProgressLoad::showProgress() {
    // Each frame until the new scene replaces this one (and this component with it).
    while (op_ && !op_->isDone) {
        if (Slider* s = slider.get()) s->setValue(std::clamp(op_->progress / kReadyProgress, 0.0f, 1.0f));
        Log::info(std::to_string(op_->progress));
        if (!op_->allowSceneActivation) {
            const LoadingModal* overlay = LoadingModal::s_Instance.get().get();
            if (!overlay || overlay->readyToTransition()) op_->allowSceneActivation = true;
        }
        co_await nextFrame();
    }
}

void ProgressLoad::onDisable() {
    // Its wait stops with it: a load it held back must not wait for good.
    if (op_) op_->allowSceneActivation = true;
}

} // namespace kv
