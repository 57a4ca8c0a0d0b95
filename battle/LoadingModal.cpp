/*
 * Registers the scene's overlay class-wide, where ProgressLoad finds it, and hands the fades to
 * the FadingGroup on the same object. ProgressLoad asks for the fade in, then polls
 * readyToTransition each frame and holds the new scene back until it is true.
 */
#include "battle/LoadingModal.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kv {

void LoadingModal::describe(Operations<LoadingModal>& ops) {
    ops.message("FadeIn", &LoadingModal::FadeIn);
    ops.message("FadeOut", &LoadingModal::FadeOut);
}

void LoadingModal::awake() {
    LoadingModal* registered = s_Instance.get().get();
    if (registered && registered != this) {
        Log::info(kSecondInstance);
        destroy(&gameObject());
    } else {
        s_Instance = Ref<LoadingModal>(this);
    }
    m_Fader = getComponent<FadingGroup>();
}

void LoadingModal::onDestroy() {
    // Only the registered overlay clears the entry; a duplicate being removed must leave the first
    // one's registration in place.
    if (s_Instance.get().get() == this) s_Instance = Ref<LoadingModal>();
}

bool LoadingModal::readyToTransition() const {
    const FadingGroup* f = m_Fader.get();
    return f && f->currentFade() == FadingGroup::Fade::None && gameObject().activeInHierarchy();
}

void LoadingModal::FadeIn() {
    if (FadingGroup* f = m_Fader.get()) f->StartFade(FadingGroup::Fade::In, m_FadeTime, {}, true);
}

void LoadingModal::FadeOut() {
    if (FadingGroup* f = m_Fader.get()) f->StartFade(FadingGroup::Fade::Out, m_FadeTime, {}, true);
}

} // namespace kv
