#pragma once
// Dresses a soldier model (in battle, or wherever the player's soldier is shown) from the
// choices the garage stored: the chosen items stay, the others are removed. Online the
// soldier's owner sends its choices once (kept for later joiners) by the variant rule every
// shared choice follows, so each client shows the owner's look, not its own.

#include "ai/VariantChooser.h"
#include "garage/SoldierLook.h"

namespace kv {

class Customization : public VariantChooser, public SoldierLook {
    KV_OPERATIONS(Customization)
public:
    void start() override;
    void SpawnRandomEnemy(int look) { receive(look); }

    // The five stored choices packed in one number (0 in a group replays nothing there).
    static int pack(int face, int cap, int beard, int sunglasses, int body);

protected:
    void apply(int look) override;
};

} // namespace kv
