#pragma once
// A developer's button that deletes every stored key in one tap (money and purchases too). It
// belongs on test scenes only; no shipped scene carries it.

#include "engine/core/Component.h"
#include "engine/render/Rect.h"

namespace kv {

class de : public Component {
public:
    static constexpr Rect kButton{100, 200, 200, 60};
    static constexpr const char* kLabel = "Delete";
    void onGUI() override;
};

} // namespace kv
