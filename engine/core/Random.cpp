/*
 * Draws random numbers, points and rotations from the generator owned by the current world, so a
 * current world must exist first. Calls that draw advance one shared four-word state, so the same
 * seed gives the same results only if the calls after it also come in the same order and number.
 */
#include "engine/core/Random.h"

#include <cmath>
#include <cstdint>

#include "engine/core/World.h"

namespace kv {

namespace {
std::uint64_t splitmix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
inline std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
} // namespace

void Rng::seed_(std::uint64_t seed) {
    std::uint64_t x = seed;
    // x moves on with each call, so the four words differ even for seed 0; an all-zero state would
    // make next() return 0 forever.
    for (auto& s : s_) s = splitmix(x);
}

std::uint64_t Rng::next() {
    // xoshiro256**
    const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

Rng& Random::generator() { return World::current()->random(); }
void Random::seed(std::uint64_t s) { generator().seed_(s); }

int Random::range(int a, int b) {
    if (b <= a) return a;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // For 3 to 7 the span is 4: a raw draw of 10 leaves 2 and gives 5, and 7 itself cannot come
    // up.
    return static_cast<int>(a + static_cast<std::int64_t>(generator().next() % span));
}

float Random::range(float a, float b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return a;
    double u = static_cast<double>(generator().next() >> 40) / static_cast<double>((1ull << 24) - 1);
    return static_cast<float>(a + (static_cast<double>(b) - a) * u);
}

float Random::value() { return range(0.0f, 1.0f); }

Vec3 Random::insideUnitSphere() {
    // Points outside the unit ball are thrown away, which keeps the accepted ones even; the cap of
    // 64 tries bounds the loop.
    for (int i = 0; i < 64; ++i) {
        Vec3 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (v.sqrMagnitude() <= 1.0f) return v;
    }
    return {};
}

Vec3 Random::onUnitSphere() {
    for (int i = 0; i < 64; ++i) {
        Vec3 v = insideUnitSphere();
        if (v.sqrMagnitude() > 1e-6f) return v.normalized();
    }
    return Vec3::up();
}

Vec2 Random::insideUnitCircle() {
    for (int i = 0; i < 64; ++i) {
        Vec2 v{range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (v.x * v.x + v.y * v.y <= 1.0f) return v;
    }
    return {};
}

Quat Random::rotation() { return Quat::euler(range(0.0f, 360.0f), range(0.0f, 360.0f), range(0.0f, 360.0f)); }

} // namespace kv
