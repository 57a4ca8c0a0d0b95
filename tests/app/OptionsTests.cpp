#include <gtest/gtest.h>

#include "app/Options.h"

using namespace kv::app;

TEST(PlayOptions, ParsesAndRejectsWithOneLine) {
    std::string error;
    auto o = parsePlayOptions({"--seconds", "12.5", "--fps", "30", "--seed", "7", "--quiet"}, error);
    ASSERT_TRUE(o);
    EXPECT_DOUBLE_EQ(o->seconds, 12.5);
    EXPECT_EQ(o->fps, 30);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_TRUE(o->quiet);

    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    for (const Case& c : std::vector<Case>{{{"--seconds"}, "needs a value"},
                                           {{"--seconds", "-1"}, "--seconds"},
                                           {{"--seconds", "nan"}, "--seconds"},
                                           {{"--fps", "0"}, "--fps"},
                                           {{"--fps", "60x"}, "--fps"},
                                           {{"--seed", "-3"}, "--seed"},
                                           {{"--data-dir", ""}, "--data-dir"},
                                           {{"--bogus"}, "unknown option"}}) {
        error.clear();
        EXPECT_FALSE(parsePlayOptions(c.args, error)) << c.fragment;
        EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}
