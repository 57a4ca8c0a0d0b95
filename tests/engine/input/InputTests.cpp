/*
 * Checks when a change of a button or axis becomes visible to game code, and for how long. Changes
 * go into an input channel, directly or through ScriptedInput, and are sampled once per frame;
 * code then reads them through OnScreenInput or DeviceInput for the current world. ButtonProbe
 * records what update and fixedUpdate see, together with the frame number, so a test can state its
 * expectation as a list of frames. Those lists depend on exact frame counts, so an added or
 * dropped frame call shifts the numbers after it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/DeviceInput.h"
#include "engine/input/InputSystem.h"
#include "engine/input/OnScreenInput.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/TestWorld.h"

namespace kv {
namespace {

// Records what one button looks like from update and from fixedUpdate, frame by frame.
class ButtonProbe : public Component {
public:
    struct Sample {
        std::uint64_t frame;
        bool held, down, up;
    };
    // The reader is passed in, so the probe itself does not depend on one button or input source.
    explicit ButtonProbe(std::function<Sample()> read) : read_(std::move(read)) {}
    void update() override { updates.push_back(read_()); }
    void fixedUpdate() override { fixedSteps.push_back(read_()); }
    std::vector<Sample> updates, fixedSteps;

    // The member pointer picks the flag to filter by, so one function serves held, down and up.
    std::vector<std::uint64_t> framesWhere(const std::vector<Sample>& s, bool Sample::*flag) const {
        std::vector<std::uint64_t> out;
        for (const Sample& x : s)
            if (x.*flag) out.push_back(x.frame);
        return out;
    }

private:
    std::function<Sample()> read_;
};

ButtonProbe& probeOnScreen(test::TestWorld& tw, const char* name) {
    // Built once and copied into the lambda, so the reader does not need the caller's string
    // later.
    Name n(name);
    return *tw.object("probe").addComponent<ButtonProbe>([n] {
        return ButtonProbe::Sample{Time::frameCount(), OnScreenInput::getButton(n), OnScreenInput::getButtonDown(n),
                                   OnScreenInput::getButtonUp(n)};
    });
}

using Frames = std::vector<std::uint64_t>;

TEST(Input, SourcesAndNamesAreSeparateInputs) {
    test::TestWorld tw;
    test::ScriptedInput input(tw.world());
    // Without a source argument, the axis goes to the on-screen input; the same name on the device
    // is a separate value.
    input.axis("Horizontal", 1.0f)
        .axis("Horizontal", -0.5f, InputSource::Device)
        .axis("horizontal", 0.25f)
        .axis("Mouse x", 3.0f, InputSource::Device)
        .press("Fire1");
    tw.frame();

    struct Case {
        const char* name;
        // Names are compared with case, so "horizontal" and "Horizontal" differ. An unknown or
        // misspelled name, like "Horizantal", reads as 0 and not as an error.
        float onScreen, device;
    } cases[] = {
        {"Horizontal", 1.0f, -0.5f}, {"horizontal", 0.25f, 0.0f}, {"Horizantal", 0.0f, 0.0f},
        {"Mouse x", 0.0f, 3.0f},     {"Mouse X", 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OnScreenInput::getAxis(c.name), c.onScreen);
        EXPECT_EQ(DeviceInput::getAxis(c.name), c.device);
    }
    EXPECT_TRUE(OnScreenInput::getButton("Fire1"));
    EXPECT_TRUE(OnScreenInput::getButtonDown("Fire1"));
    EXPECT_FALSE(DeviceInput::getButton("Fire1"));
    EXPECT_FALSE(OnScreenInput::getButton("fire1"));
}

TEST(Input, EachWorldHasItsOwnInput) {
    World a, b;
    a.system<InputSystem>().onScreen().press("Drive");
    a.frame(1.0f / 60);
    // World b runs a frame as well, so its empty result is not just due to missing sampling.
    b.frame(1.0f / 60);
    {
        WorldScope in(a);
        EXPECT_TRUE(OnScreenInput::getButtonDown("Drive"));
    }
    {
        WorldScope in(b);
        EXPECT_FALSE(OnScreenInput::getButton("Drive"));
    }
}

TEST(Input, DownAndUpAreTrueOnlyInTheirFrameInUpdate) {
    test::TestWorld tw;
    ButtonProbe& probe = probeOnScreen(tw, "Jump");
    test::ScriptedInput input(tw.world());
    tw.frame(); // frame 1: nothing
    input.press("Jump");
    tw.frames(3); // frames 2-4 held
    input.release("Jump");
    tw.frames(2); // frame 5 released
    EXPECT_EQ(probe.framesWhere(probe.updates, &ButtonProbe::Sample::down), (Frames{2}));
    EXPECT_EQ(probe.framesWhere(probe.updates, &ButtonProbe::Sample::held), (Frames{2, 3, 4}));
    EXPECT_EQ(probe.framesWhere(probe.updates, &ButtonProbe::Sample::up), (Frames{5}));
}

TEST(Input, PressAndReleaseBetweenTwoFramesIsStillOnePress) {
    test::TestWorld tw;
    ButtonProbe& probe = probeOnScreen(tw, "Pick");
    test::ScriptedInput input(tw.world());
    tw.frame();
    input.press("Pick").release("Pick");
    tw.frames(3);
    // The press is already over when frame 2 samples it, yet that frame reports down and held, and
    // the release is put off to frame 3. Otherwise a quick tap would be lost.
    EXPECT_EQ(probe.framesWhere(probe.updates, &ButtonProbe::Sample::down), (Frames{2}));
    EXPECT_EQ(probe.framesWhere(probe.updates, &ButtonProbe::Sample::held), (Frames{2}));
    EXPECT_EQ(probe.framesWhere(probe.updates, &ButtonProbe::Sample::up), (Frames{3}));
}

TEST(Input, CountedHoldsKeepAButtonHeldUntilTheLastHolderLetsGo) {
    test::TestWorld tw;
    ButtonProbe& probe = probeOnScreen(tw, "Fire1");
    // Uses the channel directly, because hold and letGo keep a count per name, while press and
    // release act as one separate holder.
    InputChannel& pad = tw.world().system<InputSystem>().onScreen();
    tw.frame();            // frame 1: nothing
    pad.hold("Fire1");     // a control
    tw.frame();            // frame 2: down
    pad.press("Fire1");    // a key on the same name
    pad.hold("Fire1");     // a second control
    tw.frame();            // frame 3
    // Takes the count from 2 to 1; with the key released below, the second control alone keeps the
    // button held.
    pad.letGo("Fire1");
    pad.release("Fire1");
    tw.frame();            // frame 4: the second control still holds it
    pad.letGo("Fire1");
    pad.letGo("Fire1");    // more let-gos than holds change nothing
    tw.frames(2);          // frame 5: up
    // The count goes from 0 to 1 and back before a sample is taken, so the press has to be
    // remembered apart from the count.
    pad.hold("Fire1");
    pad.letGo("Fire1");    // between two samples: still one press
    tw.frames(2);          // frame 7 down, frame 8 up
    pad.hold("Fire1");
    tw.frame();            // frame 9 down
    pad.releaseAll();      // lets every hold go
    tw.frame();            // frame 10 up
    // The count is already 0 after releaseAll. If this made it -1, the next hold would only bring
    // it back to 0 and frame 11 would show no press.
    pad.letGo("Fire1");    // the holder letting go late does not count below zero
    pad.hold("Fire1");
    tw.frame();            // frame 11 down again
    // Frame 3 is missing because the key and the second control joined while the button was
    // already held.
    EXPECT_EQ(probe.framesWhere(probe.updates, &ButtonProbe::Sample::down), (Frames{2, 7, 9, 11}));
    EXPECT_EQ(probe.framesWhere(probe.updates, &ButtonProbe::Sample::held), (Frames{2, 3, 4, 7, 9, 11}));
    EXPECT_EQ(probe.framesWhere(probe.updates, &ButtonProbe::Sample::up), (Frames{5, 8, 10}));
}

TEST(Input, FixedStepSeesAPressFromAFrameWithoutFixedStep) {
    // Frames of 0.01 s with a 0.02 s fixed step: only every second frame has a fixed step.
    test::TestWorld tw(0.01f);
    ButtonProbe& probe = probeOnScreen(tw, "Jump");
    test::ScriptedInput input(tw.world());
    tw.frames(2); // frames 1, 2 (fixed step in frame 2)
    // The press is sampled in a frame without a fixed step. It has to stay latched until the next
    // fixed step, or code in fixedUpdate would miss the jump altogether.
    input.tap("Jump");
    tw.frames(4); // frame 3 samples the press (no fixed step), frame 4 the release
    EXPECT_EQ(probe.framesWhere(probe.updates, &ButtonProbe::Sample::down), (Frames{3}));
    // The fixed step of frame 4 still sees the press (and, latched as well, its release).
    EXPECT_EQ(probe.framesWhere(probe.fixedSteps, &ButtonProbe::Sample::down), (Frames{4}));
    EXPECT_EQ(probe.framesWhere(probe.fixedSteps, &ButtonProbe::Sample::up), (Frames{4}));
}

TEST(Input, TwoFixedStepsInAFrameSeeThePressInTheFirstOnly) {
    test::TestWorld tw(0.04f); // two fixed steps per frame
    ButtonProbe& probe = probeOnScreen(tw, "Fire1");
    test::ScriptedInput input(tw.world());
    tw.frame();
    input.press("Fire1");
    tw.frame();
    // Two frames with two steps each: entries 0 and 1 belong to frame 1, entries 2 and 3 to frame
    // 2.
    ASSERT_EQ(probe.fixedSteps.size(), 4u);
    EXPECT_FALSE(probe.fixedSteps[1].down);
    EXPECT_TRUE(probe.fixedSteps[2].down);  // first step of frame 2
    EXPECT_FALSE(probe.fixedSteps[3].down); // second step of frame 2
    EXPECT_TRUE(probe.fixedSteps[3].held);
    // The update of the same frame still sees the press, although a fixed step saw it first; the
    // two are tracked apart.
    EXPECT_TRUE(probe.updates[1].down);
}

TEST(Input, ScriptedTimelineRunsActionsAtTheirTimes) {
    test::TestWorld tw(0.1f);
    ButtonProbe& jump = probeOnScreen(tw, "Jump");
    ButtonProbe& shift = probeOnScreen(tw, "shift");
    std::vector<std::uint64_t> keyFrames, mouseFrames;
    struct KeyProbe : Component {
        // Both pointers are used unchecked in update, so they must be set before the first frame.
        std::vector<std::uint64_t>* keys;
        std::vector<std::uint64_t>* mouse;
        void update() override {
            if (DeviceInput::getKeyDown(KeyCode::E)) keys->push_back(Time::frameCount());
            if (DeviceInput::getMouseButtonDown(0)) mouse->push_back(Time::frameCount());
        }
    };
    auto* kp = tw.object("keys").addComponent<KeyProbe>();
    kp->keys = &keyFrames;
    kp->mouse = &mouseFrames;

    test::ScriptedInput input(tw.world());
    // With frames of 0.1 s, an action at time t shows in frame t / 0.1, so this tap appears in
    // frame 3.
    input.at(0.3).tap("Jump");
    // Held from 0.5 s for 0.3 s: frames 5, 6 and 7 see it held, and the release shows in frame 8.
    input.at(0.5).hold("shift", 0.3).tapKey(KeyCode::E);
    // Mouse buttons are keys too, so pressing Mouse0 is what getMouseButtonDown(0) reports in
    // frame 7.
    input.at(0.7).pressKey(KeyCode::Mouse0);
    input.at(0.7).axis("Vertical", 1.0f);
    tw.frames(10); // t = 0.1 .. 1.0

    EXPECT_EQ(jump.framesWhere(jump.updates, &ButtonProbe::Sample::down), (Frames{3}));
    EXPECT_EQ(shift.framesWhere(shift.updates, &ButtonProbe::Sample::held), (Frames{5, 6, 7}));
    EXPECT_EQ(shift.framesWhere(shift.updates, &ButtonProbe::Sample::up), (Frames{8}));
    EXPECT_EQ(keyFrames, (Frames{5}));
    EXPECT_EQ(mouseFrames, (Frames{7}));
    // Nothing releases Mouse0 in the timeline, so it is still held after the last frame.
    EXPECT_TRUE(DeviceInput::getMouseButton(0));
    EXPECT_FALSE(DeviceInput::getMouseButton(7));
    EXPECT_EQ(OnScreenInput::getAxis("Vertical"), 1.0f);
    EXPECT_EQ(input.pending(), 0u);
}

TEST(Input, PulsedAxisLastsOneFrameAndBadValuesAreIgnored) {
    test::TestWorld tw;
    InputChannel& device = tw.world().system<InputSystem>().device();
    device.pulseAxis("Mouse ScrollWheel", 0.1f);
    tw.frame();
    EXPECT_FLOAT_EQ(DeviceInput::getAxis("Mouse ScrollWheel"), 0.1f);
    tw.frame();
    // The pulse falls back to 0 without a second call, unlike setAxis below, whose value stays.
    EXPECT_EQ(DeviceInput::getAxis("Mouse ScrollWheel"), 0.0f);

    LogCapture log;
    device.setAxis("Mouse X", 2.0f);
    device.setAxis("Mouse X", std::numeric_limits<float>::quiet_NaN());
    tw.frame();
    // The NaN is dropped with one log line, and the last good value, 2.0, remains in force.
    EXPECT_EQ(DeviceInput::getAxis("Mouse X"), 2.0f);
    EXPECT_EQ(log.count("non-finite"), 1);
}

} // namespace
} // namespace kv
