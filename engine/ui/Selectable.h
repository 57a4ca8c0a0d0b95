#pragma once
// Base of the widgets a player can operate: their interactable switch, combined with the
// transparency groups above them.

#include "engine/core/Component.h"

namespace kv {

class Selectable : public Component {
public:
    bool interactable = true;

    // interactable, and no enabled group on this object or above it forbids interaction.
    bool isInteractable() const;
    // Active, enabled and interactable: a player could operate it now.
    bool canBeOperated() const { return isActiveAndEnabled() && isInteractable(); }
};

} // namespace kv
