#pragma once
// The ground materials of the vehicle package: physics-material names for sand and asphalt, and
// how much grip a tyre has on each (other surfaces give full grip).

#include <memory>
#include <string_view>

#include "engine/physics/PhysicsMaterial.h"

namespace kv {

class GroundMaterials {
public:
    static constexpr std::string_view Sand = "Sand";
    static constexpr std::string_view Asphalt = "Asphalt";

    // Grip factor for a collider's material name.
    static float grip(std::string_view materialName) {
        if (materialName == Sand) return 0.75f;
        return 1.0f;
    }
    // Shared materials for scene content.
    static std::shared_ptr<PhysicsMaterial> sand() { return PhysicsMaterial::make(std::string(Sand), 0.8f); }
    static std::shared_ptr<PhysicsMaterial> asphalt() { return PhysicsMaterial::make(std::string(Asphalt), 0.9f); }
};

} // namespace kv
