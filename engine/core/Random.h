#pragma once
// The seedable random generator of the world whose frame is running.

#include <cstdint>

#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

class Rng {
public:
    explicit Rng(std::uint64_t seed = 1) { seed_(seed); }
    void seed_(std::uint64_t seed);
    std::uint64_t next();
    // [0, 1)
    double unit() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

private:
    std::uint64_t s_[4]{};
};

class Random {
public:
    static void seed(std::uint64_t s);
    // [a, b); a when b <= a.
    static int range(int a, int b);
    // [a, b] (either order).
    static float range(float a, float b);
    static float value(); // [0, 1]
    static Vec3 insideUnitSphere();
    static Vec3 onUnitSphere();
    static Vec2 insideUnitCircle();
    static Quat rotation();
    static Rng& generator();
};

} // namespace kv
