#pragma once
// A panel faded in or out through its transparency group, in unscaled time so that it runs
// while the game is paused. A fade time of 0 or less is instant; without a transparency group
// nothing fades.

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class CanvasGroup;

class FadingGroup : public Component {
public:
    enum class Fade { None = 0, In = 1, Out = 2 };

    Ref<CanvasGroup> m_CanvasGroup;
    Fade m_Fade = Fade::None;
    // Seconds.
    float m_FadeTime = 0;
    float m_FadeOutValue = 0;
    std::function<void()> m_FinishFade;

    Fade currentFade() const { return m_Fade; }
    // The change of transparency per frame.
    float fadeStep() const;

    void awake() override;
    void update() override;

    void StartFade(Fade fade, float fadeTime, std::function<void()> finishFade = {}, bool reactivate = true);
    // Fades out to `fadeOutValue` rather than to 0; the panel stays shown unless that is 0.
    void FadeOutToValue(float fadeTime, float fadeOutValue, std::function<void()> finishFade = {});
    // A fade on a panel that is not shown cannot run: the callback is called at once.
    void StartFadeOrFireEvent(Fade fade, float fadeTime, std::function<void()> finishFade = {});
    void StopFade(bool setVisible);
    void EndFade();
    void FireEvent();

private:
    void finish();
};

} // namespace kv
