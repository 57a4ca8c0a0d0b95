/*
 * Moves a canvas group's alpha one step per update until it reaches the target, then calls the
 * stored callback. The start methods only set up the fade; update carries it out and ends it
 * through finish.
 */
#include "battle/FadingGroup.h"

#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace kv {

namespace {
constexpr float kTiny = std::numeric_limits<float>::denorm_min();
} // namespace

float FadingGroup::fadeStep() const {
    // Written this way, the test also catches NaN. A step of 1 covers the whole range in one
    // update; a 0.5 s fade at 0.02 s per frame steps by 0.04.
    if (!(m_FadeTime > 0)) return 1;
    return Time::unscaledDeltaTime() / m_FadeTime;
}

void FadingGroup::awake() { m_CanvasGroup = getComponent<CanvasGroup>(); }

void FadingGroup::update() {
    CanvasGroup* group = m_CanvasGroup.get();
    if (!group || m_Fade == Fade::None) return;
    const float step = fadeStep();
    // A step that is not finite would spoil the alpha; the fade waits for the next update instead.
    if (!std::isfinite(step)) return;
    if (m_Fade == Fade::In) {
        group->setAlpha(group->alpha() + step);
        if (group->alpha() >= 1 - kTiny) {
            group->setAlpha(1);
            finish();
        }
    } else {
        group->setAlpha(group->alpha() - step);
        if (group->alpha() <= m_FadeOutValue + kTiny) {
            group->setAlpha(m_FadeOutValue);
            // Hidden before finish, so a callback that shows the panel again has the last word.
            if (m_FadeOutValue == 0) gameObject().setActive(false);
            finish();
        }
    }
}

void FadingGroup::finish() {
    // Cleared before the callback, which may start a new fade that must not be wiped.
    m_Fade = Fade::None;
    FireEvent();
}

void FadingGroup::StartFade(Fade fade, float fadeTime, std::function<void()> finishFade, bool reactivate) {
    m_Fade = fade;
    m_FadeTime = fadeTime;
    m_FinishFade = std::move(finishFade);
    // Drops the target of an earlier FadeOutToValue, which therefore sets its own only after
    // calling StartFade.
    m_FadeOutValue = 0;
    if (!reactivate) return;
    gameObject().setActive(true);
    if (CanvasGroup* group = m_CanvasGroup.get()) {
        if (fade == Fade::In) group->setAlpha(0);
        if (fade == Fade::Out) group->setAlpha(1);
    }
}

void FadingGroup::FadeOutToValue(float fadeTime, float fadeOutValue, std::function<void()> finishFade) {
    StartFade(Fade::Out, fadeTime, std::move(finishFade), false);
    m_FadeOutValue = std::isfinite(fadeOutValue) ? std::fmin(std::fmax(fadeOutValue, 0.0f), 1.0f) : 0.0f;
}

void FadingGroup::StartFadeOrFireEvent(Fade fade, float fadeTime, std::function<void()> finishFade) {
    // Stores the new callback first, so that FireEvent below calls this one and not an older one.
    StartFade(fade, fadeTime, std::move(finishFade), false);
    if (gameObject().activeInHierarchy()) return;
    m_Fade = Fade::None;
    FireEvent();
}

// Ends the fade without calling the callback.
void FadingGroup::StopFade(bool setVisible) {
    m_Fade = Fade::None;
    gameObject().setActive(setVisible);
    if (CanvasGroup* group = m_CanvasGroup.get()) group->setAlpha(setVisible ? 1.0f : 0.0f);
}

// Leaves the alpha where it is and calls the callback, even when no fade is running.
void FadingGroup::EndFade() { finish(); }

void FadingGroup::FireEvent() {
    // A copy: the callback may start the next fade, which replaces the callback.
    if (std::function<void()> fn = m_FinishFade) fn();
}

} // namespace kv
