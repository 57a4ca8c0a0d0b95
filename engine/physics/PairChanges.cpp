/*
 * Merges two pair lists in one pass into Enter, Exit and Stay steps; both must be sorted ascending
 * without duplicates.
 */
#include "engine/physics/internal/PairChanges.h"

namespace kv::detail {

void comparePairs(std::span<const PairKey> last, std::span<const PairKey> current, std::vector<PairStep>& out) {
    out.clear();
    std::size_t li = 0, ci = 0;
    while (li < last.size() || ci < current.size()) {
        if (li == last.size() || (ci < current.size() && current[ci] < last[li])) {
            out.push_back({PairChange::Enter, ci++});
        } else if (ci == current.size() || last[li] < current[ci]) {
            // An Exit index points into last, while Enter and Stay point into current.
            out.push_back({PairChange::Exit, li++});
        } else {
            out.push_back({PairChange::Stay, ci++});
            ++li;
        }
    }
}

} // namespace kv::detail
