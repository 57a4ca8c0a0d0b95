#pragma once
// Game time of the world whose frame is running. Inside a fixed step deltaTime() reads the
// fixed step.

#include <cstdint>

namespace kv {

struct TimeState {
    double time = 0;          // scaled seconds since the world started
    double unscaledTime = 0;  // unscaled seconds since the world started
    double fixedTime = 0;     // scaled time of the last fixed step
    float deltaTime = 0;      // scaled length of this frame
    float unscaledDeltaTime = 0;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1;
    float maximumDeltaTime = 1.0f / 3.0f; // fixed steps per frame are capped to this much time
    std::uint64_t frameCount = 0;
    bool inFixedStep = false;
    int targetFrameRate = -1;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float dt);
    static float timeScale();
    static void setTimeScale(float s); // clamped to [0, 100]; non-finite values are ignored
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup() { return unscaledTime(); }
    static std::uint64_t frameCount();
    static TimeState& state();
};

} // namespace kv
