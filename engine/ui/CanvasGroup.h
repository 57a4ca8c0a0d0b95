#pragma once
// A transparency group: alpha, interactivity and pointer blocking for an object and everything
// below it, until a group that ignores its parents.

#include "engine/core/Component.h"

namespace kv {

class GameObject;

class CanvasGroup : public Component {
public:
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    float alpha() const { return alpha_; }
    // Clamped to [0, 1]; non-finite values are ignored.
    void setAlpha(float a);

    // Whether the groups on `obj` and its ancestors let pointer hits through to it.
    static bool allowsRaycasts(const GameObject& obj);
    // Whether the groups on `obj` and its ancestors leave it interactable.
    static bool allowsInteraction(const GameObject& obj);

private:
    float alpha_ = 1;
};

} // namespace kv
