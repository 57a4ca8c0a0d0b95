#include <gtest/gtest.h>

#include "battle/names.h"
#include "engine/settings/Settings.h"

using namespace kv;

TEST(Names, ModeFlagFollowsOnlyTrueAndCapitalFalse) {
    struct Case {
        const char* stored; // nullptr: no key
        bool before;
        bool after;
    };
    const Case cases[] = {
        {"true", false, true}, {"False", true, false}, {nullptr, true, true},   {nullptr, false, false},
        {"false", true, true}, {"True", false, false}, {"", true, true},
    };
    for (const Case& c : cases) {
        Settings::openInMemory();
        if (c.stored) Settings::setString("Offline", c.stored);
        bool flag = c.before;
        names::readOffline(flag);
        EXPECT_EQ(flag, c.after) << (c.stored ? c.stored : "(absent)") << " from " << c.before;
    }
}
