#pragma once
// A colour ramp over [0, 1]: colour keys at times, linear in between.

#include <vector>

#include "engine/render/Color.h"

namespace kv {

struct GradientKey {
    Color color;
    float time = 0; // in [0, 1]
};

class Gradient {
public:
    Gradient() = default;
    explicit Gradient(std::vector<GradientKey> keys) { setKeys(std::move(keys)); }

    // Keys are kept sorted by time; times are clamped to [0, 1].
    void setKeys(std::vector<GradientKey> keys);
    const std::vector<GradientKey>& keys() const { return keys_; }
    // White without keys; the first or last key outside their range.
    Color evaluate(float t) const;

private:
    std::vector<GradientKey> keys_;
};

} // namespace kv
