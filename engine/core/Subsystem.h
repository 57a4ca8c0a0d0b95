#pragma once
// A system that the frame loop drives beside the components: physics and navigation per
// scene; input and the room client per world. Hooks run in order() (lower first).

namespace kv {

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual int order() const { return 0; }
    // Step 1 of the frame: network events, then input sampling.
    virtual void beginFrame() {}
    // Inside each fixed step, after every fixedUpdate: the physics step and its callbacks.
    virtual void fixedStep(float /*dt*/) {}
    // After each fixed step has finished (latched input is released after the first).
    virtual void afterFixedStep(bool /*firstOfFrame*/) {}
    // After every component's update (navigation agents move here).
    virtual void afterUpdate() {}
    // After lateUpdate and the GUI pass, before removals.
    virtual void endFrame() {}
    // After a new scene has been built and woken.
    virtual void sceneLoaded() {}
    // When the scene is unloaded, before its objects are removed: everything goes for good now.
    virtual void sceneEnding() {}
};

template <class T>
const void* subsystemKey() {
    static const char key = 0;
    return &key;
}

} // namespace kv
