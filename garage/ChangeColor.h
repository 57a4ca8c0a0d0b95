#pragma once
// Gives an object a random colour that every client of a room sees: the owner draws it and
// sends it once, kept for players who join later; a colour from anyone else is ignored.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {

class NetworkView;

class ChangeColor : public Component {
    KV_OPERATIONS(ChangeColor)
public:
    Ref<NetworkView> colourView;

    void start() override;
    // Red, green and blue in [0, 1]; the colour is opaque.
    void ChangeColour(Vec3 colour);
};

} // namespace kv
