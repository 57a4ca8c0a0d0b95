/*
 * Feeds filter texts to the lobby's parser and checks both outcomes: a text becomes a filter that
 * is matched against a room's properties, or it is refused with an error saying why. The two large
 * tests walk tables of texts, and their failure messages quote the text, so a new rule usually
 * needs a row and no new code. The last test takes depth and length close to their bounds from the
 * accepting side.
 */
#include "server/LobbyFilter.h"

#include <gtest/gtest.h>

namespace kv::server {
namespace {

using net::Arg;
using net::PropList;

// An integer, a text, a fraction and a flag. The expected results in the table below are worked
// out against these values, so changing C0, C1 or C2 means working the rows out again.
const PropList kRoom = {{"C0", Arg(3)}, {"C1", Arg("desert")}, {"C2", Arg(2.5f)}, {"IsOpen", Arg(true)}};

struct MatchCase {
    const char* filter;
    bool matches;
};

TEST(LobbyFilter, EvaluatesTheGrammar) {
    const MatchCase cases[] = {
        // The three forms the lobby sends.
        {"C0 BETWEEN 0 AND 3", true},
        {"C0 =3", true},
        {"C0 = 3", true},
        {"C0 = 4", false},
        {"C0 BETWEEN 4 AND 9", false},
        {"C0 between 3 and 3", true},
        {"c0 = 3", true},
        {"C0 <> 3", false},
        {"C0 != 2", true},
        {"C0 < 4 AND C0 <= 3 AND C0 > 2 AND C0 >= 3", true},
        {"3 = C0", true},
        {"C0 = -3", false},
        {"C1 = 'desert'", true},
        {"C1 = 'Desert'", false},
        {"C1 > 'castle'", true},
        {"C2 > 2 AND C2 < 3", true},
        {"C0 = 1 OR C0 = 3", true},
        {"C0 = 1 OR C0 = 2 AND C0 = 3", false},    // AND binds tighter
        {"(C0 = 1 OR C0 = 3) AND C1 = 'desert'", true},
        {"NOT C0 = 1", true},
        {"NOT (C0 = 3)", false},
        {"NOT NOT C0 = 3", true},
        // A missing property, or a text against a number, is unknown: never a match, even negated.
        {"C5 = 1", false},
        {"NOT C5 = 1", false},
        {"C5 = 1 OR C0 = 3", true},
        {"C5 = 1 AND C0 = 3", false},
        {"C5 BETWEEN 0 AND 3", false},
        {"C1 = 3", false},
        {"NOT C1 = 3", false},
        {"C0 = '3'", false},
        {"1 = 1", true},
        {"C1 = 'it''s'", false},
    };
    for (const MatchCase& c : cases) {
        std::string err;
        auto f = LobbyFilter::parse(c.filter, &err);
        // Stops the table at the first text that fails to parse, because the next line
        // dereferences f.
        ASSERT_TRUE(f) << c.filter << ": " << err;
        EXPECT_EQ(f->matches(kRoom), c.matches) << c.filter;
    }
}

TEST(LobbyFilter, QuotedQuoteIsOneQuote) {
    auto f = LobbyFilter::parse("C1 = 'it''s'", nullptr);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->matches({{"C1", Arg("it's")}}));
}

struct ErrorCase {
    std::string filter;
    const char* fragment;  // part of the error text
};

TEST(LobbyFilter, RefusesWhatIsNotAFilter) {
    std::string manyNots;
    // NOT counts towards the depth just as a parenthesis does, so MaxDepth + 1 of them in a row
    // must be refused.
    for (int i = 0; i < LobbyFilter::MaxDepth + 1; ++i) manyNots += "NOT ";
    const ErrorCase cases[] = {
        {"", "value"},
        {"   ", "value"},
        {"C0 =", "value"},
        {"C0 = ", "value"},
        {"C0", "comparison"},
        {"C0 = 3 AND", "value"},
        {"C0 == 3", "value"},
        {"C0 = 3)", "unexpected"},
        {"(C0 = 3", "parenthesis"},
        {"C0 BETWEEN 1 3", "AND"},
        {"C0 = 'open", "unterminated"},
        {"C10 = 1", "unknown name"},
        {"mapIndex = 2", "unknown name"},
        {"C0 = 3; DROP TABLE rooms", "unexpected character"},
        {"C0 = 1 -- comment", "unexpected character"},
        {"C0 = 99999999999", "out of range"},
        {"C0 = 3x", "bad number"},
        {"C0 = @", "unexpected character"},
        {std::string(LobbyFilter::MaxDepth + 1, '(') + "C0 = 1" + std::string(LobbyFilter::MaxDepth + 1, ')'), "deep"},
        {manyNots + "C0 = 1", "deep"},
        {"C0 = " + std::string(600, '1'), "longer than"},
    };
    for (const ErrorCase& c : cases) {
        std::string err;
        auto f = LobbyFilter::parse(c.filter, &err);
        EXPECT_FALSE(f) << c.filter;
        EXPECT_NE(err.find(c.fragment), std::string::npos) << c.filter << " gave: " << err;
    }
}

TEST(LobbyFilter, DepthAndLengthAtTheirLimitsStillParse) {
    // MaxDepth - 1 pairs still parse and match, while the table above has MaxDepth + 1 pairs
    // refused.
    std::string nested = std::string(LobbyFilter::MaxDepth - 1, '(') + "C0 = 3" + std::string(LobbyFilter::MaxDepth - 1, ')');
    auto f = LobbyFilter::parse(nested, nullptr);
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->matches(kRoom));
    // Each " OR C0 = 1" adds 10 characters and is added only while the result stays below
    // MaxLength, so the text ends 1 to 10 characters short of it.
    std::string longOr = "C0 = 3";
    while (longOr.size() + 10 < LobbyFilter::MaxLength) longOr += " OR C0 = 1";
    EXPECT_TRUE(LobbyFilter::parse(longOr, nullptr));
}

} // namespace
} // namespace kv::server
