#include "vehicles/TerrainDetector.h"

#include <cmath>

#include "engine/render/Terrain.h"

namespace kv {

TerrainDetector::TerrainDetector() {
    Terrain* terrain = Terrain::activeTerrain();
    if (!terrain || !terrain->terrainData) return;
    terrainData = terrain->terrainData;
    terrainPosition_ = terrain->getPosition();
    alphamapWidth = terrainData->alphamapWidth();
    alphamapHeight = terrainData->alphamapHeight();
    splatmapData = terrainData->getAlphamaps(0, 0, alphamapWidth, alphamapHeight);
    const long cells = static_cast<long>(alphamapWidth) * alphamapHeight;
    numTextures = cells == 0 ? 0 : static_cast<int>(static_cast<long>(splatmapData.size()) / cells);
}

Vec3 TerrainDetector::ConvertToSplatMapCoordinate(const Vec3& p) const {
    if (!terrainData) return {};
    const Vec3 size = terrainData->size;
    // A terrain of no width or depth maps everything to its first cell.
    const float x = size.x != 0 ? (p.x - terrainPosition_.x) / size.x * static_cast<float>(alphamapWidth) : 0;
    const float z = size.z != 0 ? (p.z - terrainPosition_.z) / size.z * static_cast<float>(alphamapHeight) : 0;
    return {x, 0, z};
}

int TerrainDetector::GetActiveTerrainTextureIdx(const Vec3& position) const {
    const Vec3 c = ConvertToSplatMapCoordinate(position);
    if (!std::isfinite(c.x) || !std::isfinite(c.z)) return 0;
    // Truncated toward zero into a cell; the far edge itself belongs to the last cell, and a
    // position beyond the map reads layer 0.
    auto cell = [](float v, int n) {
        if (v == static_cast<float>(n)) return n - 1;
        // Before the near edge is off the map too (truncation alone would fold it into cell 0).
        if (!(v >= 0)) return -1;
        const float t = std::trunc(v);
        return t < static_cast<float>(n) ? static_cast<int>(t) : -1;
    };
    const int column = cell(c.x, splatmapData.width());
    const int row = cell(c.z, splatmapData.height());
    if (column < 0 || row < 0) return 0;
    int best = 0;
    float bestWeight = 0;
    for (int layer = 0; layer < splatmapData.layers(); ++layer) {
        const float w = splatmapData.at(row, column, layer);
        if (w > bestWeight) {
            bestWeight = w;
            best = layer;
        }
    }
    return best;
}

} // namespace kv
