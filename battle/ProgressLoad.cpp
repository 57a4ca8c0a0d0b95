#include "battle/ProgressLoad.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Slider.h"

namespace kv {

void ProgressLoad::loadWithProgress(int buildIndex) {
    if (op_) return;
    // The world logs an index outside the build list and refuses it.
    op_ = world().loadSceneAsync(buildIndex);
    if (!op_) return;
    if (GameObject* screen = loadingScreen.get()) screen->setActive(true);
    startCoroutine(showProgress());
}

Coroutine ProgressLoad::showProgress() {
    // Each frame until the new scene replaces this one (and this component with it).
    while (op_ && !op_->isDone) {
        if (Slider* s = slider.get()) s->setValue(std::clamp(op_->progress / kReadyProgress, 0.0f, 1.0f));
        Log::info(std::to_string(op_->progress));
        co_await nextFrame();
    }
}

} // namespace kv
