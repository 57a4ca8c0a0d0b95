#pragma once
// The data of a terrain: its size and its alphamap, a grid of cells with one weight per
// texture layer ([row][column][layer], rows along z, columns along x).

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/Vec3.h"

namespace kv {

class Alphamap {
public:
    Alphamap() = default;
    // Negative sizes read as 0.
    Alphamap(int height, int width, int layers);

    int height() const { return height_; }
    int width() const { return width_; }
    int layers() const { return layers_; }
    // Number of weights (height x width x layers).
    std::size_t size() const { return data_.size(); }
    bool empty() const { return data_.empty(); }
    // Unchecked: the caller keeps the indices in range.
    float& at(int row, int column, int layer) { return data_[index(row, column, layer)]; }
    float at(int row, int column, int layer) const { return data_[index(row, column, layer)]; }

private:
    std::size_t index(int row, int column, int layer) const {
        return (static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(column)) *
                   static_cast<std::size_t>(layers_) +
               static_cast<std::size_t>(layer);
    }
    int height_ = 0, width_ = 0, layers_ = 0;
    std::vector<float> data_;
};

class TerrainData {
public:
    Vec3 size{1000, 600, 1000};
    std::vector<std::string> layerNames;

    int alphamapWidth() const { return map_.width(); }
    int alphamapHeight() const { return map_.height(); }
    int alphamapLayers() const { return map_.layers(); }
    // Resizes the alphamap (sides clamped to [0, 4096], layers to [0, 32]); every cell starts
    // fully on layer 0.
    void setAlphamapResolution(int width, int height, int layers);
    // The block of cells from column x, row y. A block outside the map is reported and reads as
    // an empty map.
    Alphamap getAlphamaps(int x, int y, int width, int height) const;
    // Writes a block with the map's layer count at column x, row y; one that does not fit is
    // reported and ignored.
    void setAlphamaps(int x, int y, const Alphamap& block);
    // The same weight per layer in every cell (missing layers read 0).
    void setLayerWeights(const std::vector<float>& weights);

private:
    Alphamap map_{16, 16, 0};
};

} // namespace kv
