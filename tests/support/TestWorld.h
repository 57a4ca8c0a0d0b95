#pragma once
// A headless world for tests: build a scene from a lambda, step frames or seconds.

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"

namespace kv::test {

class TestWorld {
public:
    explicit TestWorld(float frameSeconds = 1.0f / 60.0f) : dt_(frameSeconds), scope_(world_) {}

    World& world() { return world_; }
    Scene& scene() { return world_.scene(); }
    float frameSeconds() const { return dt_; }

    // Replaces the scene with one built by `build` (awake runs after it returns).
    void load(std::function<void(Scene&)> build, int buildIndex = -1) { world_.loadSceneNow(std::move(build), buildIndex); }
    void frames(int n) { world_.runFrames(n, dt_); }
    void frame() { world_.frame(dt_); }
    void seconds(float s) { world_.runSeconds(s, dt_); }
    GameObject& object(std::string name = "object") { return world_.scene().createObject(std::move(name)); }

private:
    float dt_;
    World world_;
    WorldScope scope_;
};

} // namespace kv::test
