#pragma once
// The loading overlay: one per scene, registered class-wide, faded in and out by its
// FadingGroup. A second one removes itself.

#include "battle/FadingGroup.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

namespace kv {

class LoadingModal : public Component {
    KV_OPERATIONS(LoadingModal)
public:
    static inline ClassWide<Ref<LoadingModal>> s_Instance;

    Ref<FadingGroup> m_Fader;
    // Seconds.
    float m_FadeTime = 0.5f;

    static constexpr const char* kSecondInstance =
        "<color=lightblue>Trying to create a second instance of LoadingModal</color";

    FadingGroup* fader() const { return m_Fader.get(); }
    // No fade running and the overlay shown.
    bool readyToTransition() const;

    void awake() override;
    void onDestroy() override;

    void FadeIn();
    void FadeOut();
};

} // namespace kv
