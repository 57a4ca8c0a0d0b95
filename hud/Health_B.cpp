/*
 * Shows health on a slider and tints its fill from the gradient. SetMaxHealth comes first, because
 * SetHealth takes its colour from the slider's range.
 */
#include "hud/Health_B.h"

#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"

namespace kv {

void Health_B::describe(Operations<Health_B>& ops) {
    ops.message("SetMaxHealth", &Health_B::SetMaxHealth);
    ops.message("SetHealth", &Health_B::SetHealth);
}

void Health_B::awake() { Instance = Ref<Health_B>(this); }

void Health_B::SetMaxHealth(float health) {
    if (Slider* s = slider.get()) {
        s->setMaxValue(health);
        s->setValue(health);
    }
    // The bar has just been filled, so the full end of the gradient applies.
    if (Image* f = fill.get()) f->color = gradient.evaluate(1.0f);
}

void Health_B::SetHealth(float health) {
    Slider* s = slider.get();
    if (!s) return;
    s->setValue(health);
    // With a range of 0 to 120, a health of 30 is looked up at 0.25.
    if (Image* f = fill.get()) f->color = gradient.evaluate(s->normalizedValue());
}

} // namespace kv
