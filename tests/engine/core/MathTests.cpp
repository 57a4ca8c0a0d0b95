/*
 * Pins down the conventions of the rotation and scalar helpers: axis directions, Euler order,
 * angle ranges and the results for degenerate input. Angles are in degrees. Rotations are mostly
 * judged by what they do to a vector or by the angle between them, within a tolerance.
 */
#include <gtest/gtest.h>

#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"

using namespace kv;

namespace {
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, eps) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, eps) << a << " vs " << b;
}
} // namespace

TEST(Quat, AxesAndHandedness) {
    expectNear(Quat::euler(0, 90, 0) * Vec3::forward(), Vec3::right());
    expectNear(Quat::euler(90, 0, 0) * Vec3::forward(), Vec3::down());
    expectNear(Quat::euler(0, 0, 90) * Vec3::right(), Vec3::up());
}

// Angles come back wrapped, so -10 gives 350 and 370 gives 10. The x inputs stay within 90 degrees
// of zero, since beyond that another triple describes the same rotation.
TEST(Quat, EulerRoundTripsInZeroTo360) {
    struct Case {
        Vec3 in, out;
    };
    for (Case c : {Case{{10, 20, 30}, {10, 20, 30}}, Case{{-10, 0, 0}, {350, 0, 0}}, Case{{0, -90, 0}, {0, 270, 0}},
                   Case{{0, 370, 0}, {0, 10, 0}}, Case{{45, 135, 300}, {45, 135, 300}}}) {
        expectNear(Quat::euler(c.in).eulerAngles(), c.out, 2e-2f);
    }
    // Zero must come back near 0; a tiny negative angle wrapped to just under 360 would fail.
    Vec3 e = Quat::euler(0, 0, 0).eulerAngles();
    expectNear(e, {0, 0, 0});
    // Z first, then X, then Y: compose by hand.
    Quat byHand = Quat::angleAxis(30, Vec3::up()) * Quat::angleAxis(20, Vec3::right()) * Quat::angleAxis(10, Vec3::forward());
    // A dot product of 1 means the same rotation with the same sign; the negated quaternion would
    // give -1.
    EXPECT_NEAR(Quat::dot(byHand, Quat::euler(20, 30, 10)), 1.0f, 1e-5f);
}

TEST(Quat, LookFromToSlerpRotateTowards) {
    expectNear(Quat::lookRotation({1, 0, 0}) * Vec3::forward(), {1, 0, 0});
    expectNear(Quat::lookRotation({0, 1, 0}) * Vec3::forward(), {0, 1, 0}) ;
    // A zero vector has no direction to look in, so the result is exactly the identity.
    EXPECT_EQ(Quat::lookRotation(Vec3::zero()), Quat::identity());
    // Opposite vectors have a zero cross product and so fix no axis; any half turn that lands on
    // the target will do.
    expectNear(Quat::fromToRotation({0, 0, 1}, {0, 0, -1}) * Vec3::forward(), {0, 0, -1});
    expectNear(Quat::fromToRotation({1, 0, 0}, {0, 1, 0}) * Vec3::right(), {0, 1, 0});
    Quat a = Quat::identity(), b = Quat::euler(0, 90, 0);
    EXPECT_NEAR(Quat::angle(a, Quat::slerp(a, b, 0.5f)), 45.0f, 1e-2f);
    EXPECT_NEAR(Quat::angle(a, Quat::slerp(a, b, 7.0f)), 90.0f, 1e-2f) << "t is clamped";
    EXPECT_NEAR(Quat::angle(a, Quat::lerp(a, b, -3.0f)), 0.0f, 1e-2f);
    EXPECT_NEAR(Quat::angle(a, Quat::rotateTowards(a, b, 30.0f)), 30.0f, 1e-2f);
    // A step longer than the remaining 90 degrees stops at the target instead of passing it.
    EXPECT_NEAR(Quat::angle(a, Quat::rotateTowards(a, b, 300.0f)), 90.0f, 1e-2f);
}

TEST(Mathf, ClampIsDefinedForReversedBoundsAndToIntSaturates) {
    EXPECT_EQ(Mathf::clamp(5.0f, 0.0f, 1.0f), 1.0f);
    // With reversed bounds the lower one is tested first: 3 is below 5 and gives 5, while 9 passes
    // that test and is cut to 1.
    EXPECT_EQ(Mathf::clamp(3.0f, 5.0f, 1.0f), 5.0f);
    EXPECT_EQ(Mathf::clamp(9.0f, 5.0f, 1.0f), 1.0f);
    EXPECT_EQ(Mathf::toIntSaturating(1e30), 2147483647);
    // Written as a subtraction because 2147483648 does not fit an int literal.
    EXPECT_EQ(Mathf::toIntSaturating(-1e30), -2147483647 - 1);
    EXPECT_EQ(Mathf::toIntSaturating(-0.9), 0);
    // Takes the short way through 0, which is 20, and not -340.
    EXPECT_FLOAT_EQ(Mathf::deltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(Mathf::moveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(Vec3::angle({1, 0, 0}, {0, 0, 1}), 90.0f);
}
