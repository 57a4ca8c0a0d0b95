/*
 * Runs the registered feeders at the start of a frame and then samples both channels, so what a
 * feeder requests is read in that same frame. A handle points weakly at the feeder list and
 * unregisters by id. The fixed-step latches stay set until the frame's first fixed step reports
 * in.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>

#include "engine/core/World.h"

namespace kv {

InputFeed& InputFeed::operator=(InputFeed&& o) noexcept {
    if (this != &o) {
        reset();
        list_ = std::move(o.list_);
        id_ = o.id_;
        o.list_.reset();
    }
    return *this;
}

void InputFeed::reset() {
    if (auto list = list_.lock()) {
        std::erase_if(*list, [&](const Entry& e) { return e.id == id_; });
    }
    list_.reset();
}

InputSystem::InputSystem(World& world) : world_(&world), onScreen_(world.time()), device_(world.time()) {}

InputSystem& InputSystem::current() { return World::current()->system<InputSystem>(); }

InputFeed InputSystem::addFeeder(std::function<void(double)> fn) {
    int id = nextFeeder_++;
    feeders_->push_back({id, std::move(fn)});
    return InputFeed(feeders_, id);
}

void InputSystem::beginFrame() {
    // A feeder may drop its own handle while it runs; call a snapshot.
    InputFeed::List snapshot = *feeders_;
    const double now = world_->time().unscaledTime;
    for (auto& f : snapshot) {
        // An earlier feeder in this loop may have dropped this one, so the live list decides. A
        // feeder added meanwhile first runs next frame.
        bool stillRegistered = std::any_of(feeders_->begin(), feeders_->end(), [&](const auto& e) { return e.id == f.id; });
        if (stillRegistered && f.fn) f.fn(now);
    }
    onScreen_.sample();
    device_.sample();
    ++samples_;
}

void InputSystem::afterFixedStep(bool firstOfFrame) {
    if (!firstOfFrame) return;
    onScreen_.releaseLatches();
    device_.releaseLatches();
}

} // namespace kv
