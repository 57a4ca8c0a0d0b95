/*
 * Turns a test's script into calls on a world's InputSystem, made either at once or from a
 * timeline sorted by time. The constructor registers a feeder, and when the input system calls it,
 * runDue takes the due entries off the front and runs them. The immediate methods touch a channel
 * or the device directly, while those of At wrap the same calls in lambdas and queue them through
 * schedule. A hold of either kind ends in a queued release, so the world has to keep sampling
 * input until then.
 */
#include "tests/support/ScriptedInput.h"

#include <algorithm>

#include "engine/core/World.h"

namespace kv::test {

// The feeder's lambda keeps this object's address, which copying would break. feed_ is declared
// last, so it is set up once input_ is known and destroyed before the timeline that its callback
// reads.
ScriptedInput::ScriptedInput(World& world)
    : world_(&world), input_(&world.system<InputSystem>()),
      feed_(input_->addFeeder([this](double now) { runDue(now); })) {}

double ScriptedInput::now() const { return world_->time().unscaledTime; }

void ScriptedInput::schedule(double time, std::function<void(InputSystem&)> fn) {
    Action a{time, nextOrder_++, std::move(fn)};
    // Finds the first entry that sorts after the new one, so equal times run in the order they
    // were scheduled: with 0.5, 1.0 and 2.0 queued, another 1.0 goes in just before 2.0.
    auto it = std::upper_bound(timeline_.begin(), timeline_.end(), a, [](const Action& x, const Action& y) {
        return x.time < y.time || (x.time == y.time && x.order < y.order);
    });
    timeline_.insert(it, std::move(a));
}

// The 1e-6 tolerance is for clocks summed from frame steps: an action set for 0.5 still runs at a
// sample of 0.4999995.
void ScriptedInput::runDue(double now) {
    // Actions may schedule more (a hold schedules its release); run until none is due.
    while (!timeline_.empty() && timeline_.front().time <= now + 1e-6) {
        // Taken out and erased before the call, because the action may insert into the vector and
        // move its elements.
        Action a = std::move(timeline_.front());
        timeline_.erase(timeline_.begin());
        a.fn(*input_);
    }
}

ScriptedInput& ScriptedInput::axis(Name name, float value, InputSource s) {
    input_->channel(s).setAxis(name, value);
    return *this;
}
ScriptedInput& ScriptedInput::press(Name button, InputSource s) {
    input_->channel(s).press(button);
    return *this;
}
ScriptedInput& ScriptedInput::release(Name button, InputSource s) {
    input_->channel(s).release(button);
    return *this;
}
ScriptedInput& ScriptedInput::tap(Name button, InputSource s) {
    input_->channel(s).tap(button);
    return *this;
}
ScriptedInput& ScriptedInput::hold(Name button, double seconds, InputSource s) {
    input_->channel(s).press(button);
    schedule(now() + seconds, [button, s](InputSystem& in) { in.channel(s).release(button); });
    return *this;
}
ScriptedInput& ScriptedInput::pressKey(KeyCode key) {
    input_->device().pressKey(key);
    return *this;
}
ScriptedInput& ScriptedInput::releaseKey(KeyCode key) {
    input_->device().releaseKey(key);
    return *this;
}
ScriptedInput& ScriptedInput::tapKey(KeyCode key) {
    input_->device().tapKey(key);
    return *this;
}
ScriptedInput& ScriptedInput::holdKey(KeyCode key, double seconds) {
    input_->device().pressKey(key);
    schedule(now() + seconds, [key](InputSystem& in) { in.device().releaseKey(key); });
    return *this;
}

ScriptedInput::At& ScriptedInput::At::run(std::function<void(InputSystem&)> action) {
    owner_->schedule(time_, std::move(action));
    return *this;
}
ScriptedInput::At& ScriptedInput::At::axis(Name name, float value, InputSource s) {
    return run([=](InputSystem& in) { in.channel(s).setAxis(name, value); });
}
ScriptedInput::At& ScriptedInput::At::press(Name button, InputSource s) {
    return run([=](InputSystem& in) { in.channel(s).press(button); });
}
ScriptedInput::At& ScriptedInput::At::release(Name button, InputSource s) {
    return run([=](InputSystem& in) { in.channel(s).release(button); });
}
ScriptedInput::At& ScriptedInput::At::tap(Name button, InputSource s) {
    return run([=](InputSystem& in) { in.channel(s).tap(button); });
}
ScriptedInput::At& ScriptedInput::At::hold(Name button, double seconds, InputSource s) {
    press(button, s);
    // Counted from the scripted time, not from the sample that ran the press. Queued after the
    // press, it also sorts behind it when `seconds` is 0.
    owner_->schedule(time_ + seconds, [=](InputSystem& in) { in.channel(s).release(button); });
    return *this;
}
ScriptedInput::At& ScriptedInput::At::pressKey(KeyCode key) {
    return run([=](InputSystem& in) { in.device().pressKey(key); });
}
ScriptedInput::At& ScriptedInput::At::releaseKey(KeyCode key) {
    return run([=](InputSystem& in) { in.device().releaseKey(key); });
}
ScriptedInput::At& ScriptedInput::At::tapKey(KeyCode key) {
    return run([=](InputSystem& in) { in.device().tapKey(key); });
}
ScriptedInput::At& ScriptedInput::At::holdKey(KeyCode key, double seconds) {
    pressKey(key);
    owner_->schedule(time_ + seconds, [=](InputSystem& in) { in.device().releaseKey(key); });
    return *this;
}

} // namespace kv::test
