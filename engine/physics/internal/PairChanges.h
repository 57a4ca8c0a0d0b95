#pragma once
// Comparing the touching pairs of one step with those of the last: which pairs began touching,
// which still touch and which let go. A pure function of two sorted lists, so that the rule
// behind enter, stay and exit callbacks can be tested without a world.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kv::detail {

// Two touching colliders by id, a < b. A collider pair touching as trigger and as solid at once
// (a body's trigger against a solid) is two pairs.
struct PairKey {
    std::uint32_t a = 0, b = 0;
    bool trigger = false;
    friend auto operator<=>(const PairKey&, const PairKey&) = default;
};

enum class PairChange : std::uint8_t { Enter, Stay, Exit };

// One pair's change; `index` is its place in the current list (Enter, Stay) or in the last one
// (Exit).
struct PairStep {
    PairChange change;
    std::size_t index;
    friend bool operator==(const PairStep&, const PairStep&) = default;
};

// Both lists sorted by key without repeats. `out` is cleared and filled in key order; for a pair
// in both lists, Stay refers to the current one.
void comparePairs(std::span<const PairKey> last, std::span<const PairKey> current, std::vector<PairStep>& out);

} // namespace kv::detail
