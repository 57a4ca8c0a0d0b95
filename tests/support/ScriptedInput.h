#pragma once
// Drives a world's input from a test: immediate requests (seen from the next frame's sample)
// and a timeline of actions at given times of the world's unscaled clock.
//
//   ScriptedInput input(tw.world());
//   input.press("Fire1");                        // held from the next frame
//   input.at(0.5).tap("Jump").axis("Vertical", 1);
//   input.at(1.0).hold("shift", 0.25, InputSource::OnScreen);
//   input.at(2.0).tapKey(KeyCode::E);

#include <functional>
#include <vector>

#include "engine/core/Name.h"
#include "engine/input/InputSystem.h"

namespace kv {
class World;
}

namespace kv::test {

class ScriptedInput {
public:
    explicit ScriptedInput(World& world);
    ScriptedInput(const ScriptedInput&) = delete;
    ScriptedInput& operator=(const ScriptedInput&) = delete;

    // Immediate requests.
    ScriptedInput& axis(Name name, float value, InputSource s = InputSource::OnScreen);
    ScriptedInput& press(Name button, InputSource s = InputSource::OnScreen);
    ScriptedInput& release(Name button, InputSource s = InputSource::OnScreen);
    ScriptedInput& tap(Name button, InputSource s = InputSource::OnScreen);
    // Pressed now, released at the first sample `seconds` later.
    ScriptedInput& hold(Name button, double seconds, InputSource s = InputSource::OnScreen);
    ScriptedInput& pressKey(KeyCode key);
    ScriptedInput& releaseKey(KeyCode key);
    ScriptedInput& tapKey(KeyCode key);
    ScriptedInput& holdKey(KeyCode key, double seconds);

    // Actions that run just before the first sample whose unscaled time has reached `time`.
    class At {
    public:
        At& axis(Name name, float value, InputSource s = InputSource::OnScreen);
        At& press(Name button, InputSource s = InputSource::OnScreen);
        At& release(Name button, InputSource s = InputSource::OnScreen);
        At& tap(Name button, InputSource s = InputSource::OnScreen);
        At& hold(Name button, double seconds, InputSource s = InputSource::OnScreen);
        At& pressKey(KeyCode key);
        At& releaseKey(KeyCode key);
        At& tapKey(KeyCode key);
        At& holdKey(KeyCode key, double seconds);
        At& run(std::function<void(InputSystem&)> action);

    private:
        friend class ScriptedInput;
        At(ScriptedInput& owner, double time) : owner_(&owner), time_(time) {}
        ScriptedInput* owner_;
        double time_;
    };
    At at(double time) { return At(*this, time); }

    // Timeline actions not yet run.
    std::size_t pending() const { return timeline_.size(); }
    InputSystem& system() { return *input_; }

private:
    struct Action {
        double time;
        std::uint64_t order;
        std::function<void(InputSystem&)> fn;
    };
    void schedule(double time, std::function<void(InputSystem&)> fn);
    void runDue(double now);
    double now() const;

    World* world_;
    InputSystem* input_;
    std::vector<Action> timeline_;
    std::uint64_t nextOrder_ = 0;
    InputFeed feed_;
};

} // namespace kv::test
