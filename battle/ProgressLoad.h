#pragma once
// A scene loaded in the background behind a loading screen with a progress bar; the base of
// the loading buttons. A second press while a load runs does nothing; a build index that is
// not in the build list is refused with one log line. When the scene has a loading overlay
// (LoadingModal), the overlay fades in and the new scene waits for it to be shown, so the
// player sees the screen darken before the next one replaces it; the overlay then blocks the
// screen's buttons.

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class Slider;
struct AsyncOperation;

class ProgressLoad : public Component {
public:
    Ref<GameObject> loadingScreen;
    Ref<Slider> slider;

    // The background load reports 0.9 when it is ready to switch scenes.
    static constexpr float kReadyProgress = 0.9f;

    bool loading() const { return op_ != nullptr; }

    void onDisable() override;

protected:
    void loadWithProgress(int buildIndex);

private:
    Coroutine showProgress();
    std::shared_ptr<AsyncOperation> op_;
};

} // namespace kv
