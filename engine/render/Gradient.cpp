/*
 * Keeps colour keys in time order and blends between the two keys around the requested time.
 * evaluate searches from the front and relies on the sorted, finite times that setKeys leaves
 * behind.
 */
#include "engine/render/Gradient.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"

namespace kv {

void Gradient::setKeys(std::vector<GradientKey> keys) {
    // A NaN time would break the ordering that the sort needs.
    for (GradientKey& k : keys) k.time = std::isfinite(k.time) ? Mathf::clamp01(k.time) : 0.0f;
    // Stable, so keys with equal times keep the order they were given in.
    std::stable_sort(keys.begin(), keys.end(), [](const GradientKey& a, const GradientKey& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

Color Gradient::evaluate(float t) const {
    if (keys_.empty()) return Color::white();
    if (!std::isfinite(t)) t = 0;
    if (t <= keys_.front().time) return keys_.front().color;
    if (t >= keys_.back().time) return keys_.back().color;
    for (std::size_t i = 1; i < keys_.size(); ++i) {
        const GradientKey& b = keys_[i];
        if (t > b.time) continue;
        const GradientKey& a = keys_[i - 1];
        float span = b.time - a.time;
        // Earlier keys were skipped because t lies past them, so t is above a.time. Keys at 0.2
        // and 0.6 with t = 0.3 give 0.1 / 0.4, a quarter of the way from a to b.
        return span > 0 ? Color::lerp(a.color, b.color, (t - a.time) / span) : b.color;
    }
    return keys_.back().color;
}

} // namespace kv
