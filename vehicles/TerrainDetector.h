#pragma once
// Which texture layer of the active terrain lies under a world position (for footsteps). Made
// by its user; it takes the terrain's splat map when constructed. A position outside the map, a
// terrain without layers or a scene without a terrain reads layer 0.

#include <memory>

#include "engine/core/Vec3.h"
#include "engine/render/TerrainData.h"

namespace kv {

class TerrainDetector {
public:
    TerrainDetector();

    std::shared_ptr<TerrainData> terrainData;
    int alphamapWidth = 0;
    int alphamapHeight = 0;
    Alphamap splatmapData; // [row, column, layer]
    int numTextures = 0;

    // (column, 0, row) of the map, as real numbers, for a world position.
    Vec3 ConvertToSplatMapCoordinate(const Vec3& worldPosition) const;
    // The layer with the largest weight at the position (ties: the lower layer).
    int GetActiveTerrainTextureIdx(const Vec3& position) const;

private:
    Vec3 terrainPosition_{};
};

} // namespace kv
