#pragma once
// Dresses a spawned enemy vehicle: keeps one of its first four gun variants (never the first
// nor the last of the list), seats the gunner figure at that gun, and paints the gunner and the
// vehicle at random. The gun variant follows the room-wide rule of VariantChooser; the paint is
// each client's own.

#include <memory>
#include <vector>

#include "ai/VariantChooser.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class Material;
class Renderer;
class Transform;

class Ai_guns_list : public VariantChooser {
    KV_OPERATIONS(Ai_guns_list)
public:
    std::vector<Ref<GameObject>> WeaponsCar;
    // Where the gunner stands for each variant.
    std::vector<Ref<Transform>> CarSet;
    Ref<GameObject> Player;
    std::vector<std::shared_ptr<Material>> playerSkin;
    std::vector<std::shared_ptr<Material>> CarSkin;
    Ref<Renderer> CarRenderer;
    std::vector<Ref<Renderer>> PlayerRenderer;

    void start() override;
    // Variant 1..4; any other value does nothing.
    void SpawnRandomEnemy(int i);

protected:
    void apply(int i) override;
};

} // namespace kv
