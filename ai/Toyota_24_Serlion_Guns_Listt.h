#pragma once
// Keeps one of a vehicle's six gun variants (never the last: the draw stays below the list's
// size) and removes the others. The pick follows the room-wide rule of VariantChooser.

#include <vector>

#include "ai/VariantChooser.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class NetworkView;

class Toyota_24_Serlion_Guns_Listt : public VariantChooser {
    KV_OPERATIONS(Toyota_24_Serlion_Guns_Listt)
public:
    std::vector<Ref<GameObject>> WeaponsCar;
    Ref<NetworkView> pv; // not read: the view on the own object is used

    void start() override;
    // Variant 1..6; any other value does nothing.
    void SpawnRandomEnemy(int i);

protected:
    void apply(int i) override;
};

} // namespace kv
