/*
 * Allocates the grid of layer weights and copies blocks into and out of it. Bounds are checked
 * once per block, because the cell loops use the unchecked at(). Weights are stored as given and
 * not normalised, so a cell's layers add up to whatever the caller wrote.
 */
#include "engine/render/TerrainData.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace kv {

// data_ is sized from the clamped members, not the parameters, and this works because the class
// declares it after them: members are initialised in declaration order. One zero dimension makes
// the map empty while the other sizes are still kept.
Alphamap::Alphamap(int height, int width, int layers)
    : height_(std::max(0, height)), width_(std::max(0, width)), layers_(std::max(0, layers)),
      data_(static_cast<std::size_t>(height_) * static_cast<std::size_t>(width_) * static_cast<std::size_t>(layers_), 0.0f) {}

void TerrainData::setAlphamapResolution(int width, int height, int layers) {
    width = std::clamp(width, 0, 4096);
    height = std::clamp(height, 0, 4096);
    layers = std::clamp(layers, 0, 32);
    // Replaces the whole map, so earlier weights are lost. Alphamap takes height before width, the
    // reverse of this method's parameters.
    map_ = Alphamap(height, width, layers);
    if (layers > 0)
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c) map_.at(r, c, 0) = 1.0f;
}

Alphamap TerrainData::getAlphamaps(int x, int y, int width, int height) const {
    // Subtracting the block size from the map size avoids the overflow that x + width could cause.
    // On a map 16 wide, a block of width 4 fits at x = 12 but not at 13; a block wider than the
    // map makes the limit negative, which fails for every x.
    if (x < 0 || y < 0 || width < 0 || height < 0 || x > map_.width() - width || y > map_.height() - height) {
        Log::error("terrain alphamap block (" + std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(width) +
                   " x " + std::to_string(height) + ") is outside the " + std::to_string(map_.width()) + " x " +
                   std::to_string(map_.height()) + " map");
        return {};
    }
    Alphamap out(height, width, map_.layers());
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            for (int l = 0; l < map_.layers(); ++l) out.at(r, c, l) = map_.at(y + r, x + c, l);
    return out;
}

void TerrainData::setAlphamaps(int x, int y, const Alphamap& block) {
    // The layer counts must match because the copy runs over the block's layers and would
    // otherwise leave some unwritten or index past the cell.
    if (block.layers() != map_.layers() || x < 0 || y < 0 || x > map_.width() - block.width() ||
        y > map_.height() - block.height()) {
        Log::error("terrain alphamap block does not fit the map; ignored");
        return;
    }
    for (int r = 0; r < block.height(); ++r)
        for (int c = 0; c < block.width(); ++c)
            for (int l = 0; l < block.layers(); ++l) map_.at(y + r, x + c, l) = block.at(r, c, l);
}

void TerrainData::setLayerWeights(const std::vector<float>& weights) {
    for (int r = 0; r < map_.height(); ++r)
        for (int c = 0; c < map_.width(); ++c)
            for (int l = 0; l < map_.layers(); ++l)
                map_.at(r, c, l) = static_cast<std::size_t>(l) < weights.size() ? weights[static_cast<std::size_t>(l)] : 0.0f;
}

} // namespace kv
