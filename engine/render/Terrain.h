#pragma once
// A terrain in the scene: its data, placed at the object's position.

#include <memory>

#include "engine/core/Component.h"
#include "engine/render/TerrainData.h"

namespace kv {

class Terrain : public Component {
public:
    Terrain() : terrainData(std::make_shared<TerrainData>()) {}

    std::shared_ptr<TerrainData> terrainData;

    // The first enabled terrain on an active object of the current scene; null if none.
    static Terrain* activeTerrain();
    Vec3 getPosition() const;
};

} // namespace kv
