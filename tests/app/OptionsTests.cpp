/*
 * Checks how the arguments of `korvane play` become a PlayOptions, by calling the parser directly
 * without starting a process. A good list gives a result that tests true and holds the values; a
 * bad one gives a false result and leaves its reason in the error string. The first test covers
 * plain values and a table of refusals, the second the window, the screenshots and who plays.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

using namespace kv::app;

TEST(PlayOptions, ParsesAndRejectsWithOneLine) {
    std::string error;
    auto o = parsePlayOptions({"--seconds", "12.5", "--fps", "30", "--seed", "7", "--quiet", "--language", "Arabic"}, error);
    // Stops the test here on a refusal, since the lines below dereference the result.
    ASSERT_TRUE(o);
    EXPECT_EQ(o->language, "Arabic");
    EXPECT_DOUBLE_EQ(o->seconds, 12.5);
    EXPECT_EQ(o->fps, 30);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_TRUE(o->quiet);

    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // Numbers must be whole and in range: "60x" fails for its tail, "800x0" for its empty height.
    // Language names match by case, so "arabic" is refused although "Arabic" passes above.
    for (const Case& c : std::vector<Case>{{{"--seconds"}, "needs a value"},
                                           {{"--seconds", "-1"}, "--seconds"},
                                           {{"--seconds", "nan"}, "--seconds"},
                                           {{"--fps", "0"}, "--fps"},
                                           {{"--fps", "60x"}, "--fps"},
                                           {{"--seed", "-3"}, "--seed"},
                                           {{"--data-dir", ""}, "--data-dir"},
                                           {{"--bogus"}, "unknown option"},
                                           {{"--size", "800"}, "--size"},
                                           {{"--size", "800x0"}, "--size"},
                                           {{"--size", "axb"}, "--size"},
                                           {{"--screenshot", "menu.png"}, "--screenshot"},
                                           {{"--screenshot", "@3"}, "--screenshot"},
                                           {{"--screenshot", "a.png@-1"}, "--screenshot"},
                                           {{"--headless", "--window"}, "exclude"},
                                           {{"--language", "arabic"}, "--language takes English, Arabic"},
                                           {{"--language"}, "needs a value"},
                                           {{"--headless", "--screenshot", "a.png@1"}, "needs a window"}}) {
        // One string serves all the rows; without clearing it, text left by an earlier row could
        // satisfy the search for this one's fragment.
        error.clear();
        EXPECT_FALSE(parsePlayOptions(c.args, error)) << c.fragment;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(PlayOptions, WindowOptions) {
    std::string error;
    auto o = parsePlayOptions({"--window", "--bot", "--size", "800x600", "--screenshot", "dir@x/menu.png@0.5",
                               "--screenshot", "battle.png@12"},
                              error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->display, PlayOptions::Display::Window);
    EXPECT_TRUE(o->bot);
    EXPECT_EQ(o->width, 800);
    EXPECT_EQ(o->height, 600);
    ASSERT_EQ(o->screenshots.size(), 2u);
    EXPECT_EQ(o->screenshots[0].file, "dir@x/menu.png");
    EXPECT_DOUBLE_EQ(o->screenshots[0].seconds, 0.5);
    EXPECT_EQ(o->screenshots[1].file, "battle.png");
    // The times in the screenshots do not count as a given --seconds.
    EXPECT_FALSE(o->secondsGiven);
    // Headless the bot always plays; in a window only when asked.
    EXPECT_TRUE(o->botPlays(false));
    EXPECT_TRUE(o->botPlays(true));
    o->bot = false;
    EXPECT_FALSE(o->botPlays(true));
}
