#include <gtest/gtest.h>

#include <vector>

#include "engine/physics/internal/PairChanges.h"

namespace kv::detail {
namespace {

constexpr PairKey kAB{1, 2, false};
constexpr PairKey kABTrigger{1, 2, true};
constexpr PairKey kAC{1, 3, false};
constexpr PairKey kBC{2, 3, false};

using enum PairChange;

struct Case {
    const char* name;
    std::vector<PairKey> last, current;
    std::vector<PairStep> expected;
};

TEST(PairChanges, EnterStayAndExitInKeyOrder) {
    const Case cases[] = {
        {"nothing either step", {}, {}, {}},
        {"first touch", {}, {kAB}, {{Enter, 0}}},
        {"still touching", {kAB}, {kAB}, {{Stay, 0}}},
        {"let go", {kAB}, {}, {{Exit, 0}}},
        // Indices point into the list each change comes from.
        {"one leaves, one arrives", {kAB, kBC}, {kAC, kBC}, {{Exit, 0}, {Enter, 0}, {Stay, 1}}},
        {"arrivals before and after a stay", {kAC}, {kAB, kAC, kBC}, {{Enter, 0}, {Stay, 1}, {Enter, 2}}},
        // The same two colliders touching as trigger and as solid are two pairs.
        {"solid and trigger of one pair", {kAB}, {kABTrigger}, {{Exit, 0}, {Enter, 0}}},
        {"all leave", {kAB, kABTrigger, kBC}, {}, {{Exit, 0}, {Exit, 1}, {Exit, 2}}},
    };
    std::vector<PairStep> out{{Stay, 99}}; // filled anew, whatever it held
    for (const Case& c : cases) {
        comparePairs(c.last, c.current, out);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

} // namespace
} // namespace kv::detail
