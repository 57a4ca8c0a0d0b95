#pragma once
// The input of one world: the on-screen channel and the device channel, sampled at frame
// step 1 (after network events), with the fixed-step latch released after the first fixed
// step of each frame. Bots drive it programmatically through the channels' requests; scripted
// timelines register a feeder that runs just before each sample.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Subsystem.h"
#include "engine/input/InputChannel.h"

namespace kv {

class World;

enum class InputSource { OnScreen, Device };

// Keeps a feeder registered while it lives; safe to outlive its world.
class InputFeed {
public:
    InputFeed() = default;
    InputFeed(InputFeed&&) noexcept = default;
    InputFeed& operator=(InputFeed&& o) noexcept;
    InputFeed(const InputFeed&) = delete;
    InputFeed& operator=(const InputFeed&) = delete;
    ~InputFeed() { reset(); }
    void reset();
    explicit operator bool() const { return !list_.expired(); }

private:
    friend class InputSystem;
    struct Entry {
        int id;
        std::function<void(double)> fn;
    };
    using List = std::vector<Entry>;
    InputFeed(std::weak_ptr<List> list, int id) : list_(std::move(list)), id_(id) {}
    std::weak_ptr<List> list_;
    int id_ = 0;
};

class InputSystem : public Subsystem {
public:
    explicit InputSystem(World& world);

    // The current world's input.
    static InputSystem& current();

    InputChannel& onScreen() { return onScreen_; }
    InputChannel& device() { return device_; }
    InputChannel& channel(InputSource s) { return s == InputSource::OnScreen ? onScreen_ : device_; }

    // `fn(unscaledTime)` runs before every sample of this world until the handle is dropped.
    [[nodiscard]] InputFeed addFeeder(std::function<void(double unscaledTime)> fn);

    // Number of samples taken (frames since the system was made).
    std::uint64_t samples() const { return samples_; }

    // Network events (lower orders) come first in the frame, then input.
    int order() const override { return 100; }
    void beginFrame() override;
    void afterFixedStep(bool firstOfFrame) override;

private:
    World* world_;
    InputChannel onScreen_;
    InputChannel device_;
    std::shared_ptr<InputFeed::List> feeders_ = std::make_shared<InputFeed::List>();
    int nextFeeder_ = 1;
    std::uint64_t samples_ = 0;
};

} // namespace kv
