#pragma once
// The on-screen health bar: a slider whose fill is coloured from a gradient by how full it is.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"
#include "engine/render/Gradient.h"

namespace kv {

class Image;
class Slider;

class Health_B : public Component {
    KV_OPERATIONS(Health_B)
public:
    // The bar that woke last (per world; empty once it is removed).
    static inline ClassWide<Ref<Health_B>> Instance;

    Ref<Slider> slider;
    Gradient gradient;
    Ref<Image> fill;

    void awake() override;

    void SetMaxHealth(float health);
    void SetHealth(float health);
};

} // namespace kv
