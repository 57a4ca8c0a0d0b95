#pragma once
// The number rules of the damage contract, shared by the health components.
//
// Senders pass real numbers; the integer receivers take them truncated toward zero and
// saturated (the engine's conversion), so an enormous hit arrives as the most negative int.
// Adding it must not overflow, so health arithmetic saturates too.

#include <algorithm>
#include <cstdint>
#include <limits>

namespace kv::combat {

inline int addHealth(int health, int amount) {
    std::int64_t sum = static_cast<std::int64_t>(health) + amount;
    sum = std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return static_cast<int>(sum);
}

// Above `maxHealth` becomes `maxHealth`; at or below 0 becomes 0.
inline int clampHealth(int health, int maxHealth) {
    if (health > maxHealth) return maxHealth;
    if (health <= 0) return 0;
    return health;
}

// Area damage falls off as 1 / distance. Nearer than this, a collider counts as this far, so
// a collider at the centre of a blast takes a large but finite amount.
inline constexpr float MinDamageDistance = 0.1f;

inline float falloffDistance(float d) { return d > MinDamageDistance ? d : MinDamageDistance; }

} // namespace kv::combat
