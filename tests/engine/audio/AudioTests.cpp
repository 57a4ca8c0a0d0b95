/*
 * Checks how an audio source reports playback: one-shots, clip end times, enabling and volume.
 * Results are read from counters, flags and log lines, so no sound has to be heard. A test world
 * steps the frames, while the volume test enters its own worlds through WorldScope, because the
 * listener is reached through static calls.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/audio/AudioClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

namespace kv {
namespace {

TEST(AudioSource, OneShotsAreCountedAndLeaveTheSourceIdle) {
    test::TestWorld tw;
    auto* s = tw.object("soldier").addComponent<AudioSource>();
    s->playOneShot("step1");
    s->playOneShot("step2", 0.5f);
    s->playOneShot("step1");
    s->playOneShot(""); // no clip: nothing
    EXPECT_EQ(s->oneShotCount(), 3u);
    EXPECT_EQ(s->oneShotCount("step1"), 2u);
    EXPECT_EQ(s->oneShotCount("step3"), 0u);
    ASSERT_EQ(s->recentOneShots().size(), 3u);
    EXPECT_EQ(s->recentOneShots()[1].clip, "step2");
    EXPECT_EQ(s->recentOneShots()[1].volumeScale, 0.5f);
    EXPECT_FALSE(s->isPlaying());
    // The recent list stops at 64 entries while the counters go on: 2 earlier plus 100 here make
    // 102 for this clip.
    for (int i = 0; i < 100; ++i) s->playOneShot("step1");
    EXPECT_EQ(s->recentOneShots().size(), 64u);
    EXPECT_EQ(s->oneShotCount("step1"), 102u);
}

// Each case counts the frames after which the source still plays. At pitch 2 the 0.5 s clip lasts
// 0.25 s, or 15 frames; the frame that reaches the end no longer counts, so 14 remain.
TEST(AudioSource, ANonLoopingClipStopsAfterItsLengthInUnscaledTime) {
    AudioClips::setLength("horn-test", 0.5f);
    struct Case {
        bool loop;
        float pitch;
        float timeScale;
        int framesPlaying; // at 60 frames per second
    } cases[] = {
        {false, 1.0f, 1.0f, 29}, // stops in the 30th frame, 0.5 s after play
        {false, 2.0f, 1.0f, 14}, // twice as fast
        {false, 1.0f, 0.0f, 29}, // a paused game still hears the horn end
        {true, 1.0f, 1.0f, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "loop " << c.loop << " pitch " << c.pitch << " scale " << c.timeScale);
        test::TestWorld tw;
        auto* s = tw.object("car").addComponent<AudioSource>();
        s->clip = "horn-test";
        s->loop = c.loop;
        s->pitch = c.pitch;
        tw.world().time().timeScale = c.timeScale;
        tw.frame();
        EXPECT_FALSE(s->isPlaying()); // no playOnAwake without a clip at wake
        s->play();
        int playing = 0;
        for (int i = 0; i < 120; ++i) {
            tw.frame();
            if (s->isPlaying()) ++playing;
        }
        EXPECT_EQ(playing, c.framesPlaying);
        EXPECT_EQ(s->playCount(), 1u);
    }
}

TEST(AudioSource, DisabledSourcesPlayNothingAndDisablingStops) {
    test::TestWorld tw;
    GameObject& o = tw.object("music");
    auto* s = o.addComponent<AudioSource>();
    s->clip = "theme";
    s->loop = true;
    // The component was first enabled without a clip, so it must go off and on again for
    // playOnAwake to find one.
    s->setEnabled(false);
    s->setEnabled(true); // playOnAwake with a clip: starts when enabled
    EXPECT_TRUE(s->isPlaying());
    s->setEnabled(false);
    EXPECT_FALSE(s->isPlaying());
    LogCapture log;
    s->play();
    s->playOneShot("click");
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 0u);
    EXPECT_EQ(log.count("cannot play"), 1);
}

TEST(AudioListener, VolumeBelongsToEachWorld) {
    World a, b;
    {
        WorldScope in(a);
        AudioListener::setVolume(0.25f);
        // NaN is ignored and 0.25 stays in force, as 0.25 * 0.5 = 0.125 shows. These values are
        // exact in binary, so plain equality holds.
        AudioListener::setVolume(std::numeric_limits<float>::quiet_NaN());
        auto* s = a.scene().createObject("sfx").addComponent<AudioSource>();
        s->setVolume(0.5f);
        EXPECT_EQ(s->effectiveVolume(), 0.125f);
        s->mute = true;
        EXPECT_EQ(s->effectiveVolume(), 0.0f);
        // Volumes above 1 are cut to 1, and volume() reports the set value even while the source
        // is muted.
        s->setVolume(3.0f);
        EXPECT_EQ(s->volume(), 1.0f);
    }
    WorldScope in(b);
    EXPECT_EQ(AudioListener::volume(), 1.0f);
}

} // namespace
} // namespace kv
