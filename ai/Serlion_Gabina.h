#pragma once
// Picks whether a vehicle shows the upper part of its cabin: variants 1 and 4 keep it, 2 and 3
// remove it. The pick follows the room-wide rule of VariantChooser.

#include "ai/VariantChooser.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class NetworkView;

class Serlion_Gabina : public VariantChooser {
    KV_OPERATIONS(Serlion_Gabina)
public:
    Ref<GameObject> GabinaUpPart;
    Ref<NetworkView> pv; // not read: the view on the own object is used
    int index = 0;       // not read

    void start() override;
    // Variant 1..4; any other value does nothing.
    void SpawnRandomEnemy(int i);

protected:
    void apply(int i) override;
};

} // namespace kv
