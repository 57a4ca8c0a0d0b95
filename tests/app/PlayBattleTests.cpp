// `korvane play` run for real, as a user runs it: from the main menu the built-in bot starts the
// offline battle, arms itself and fights. Each run gets a fresh data folder, so the stored
// settings start empty.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/ChildProcess.h"

using kv::test::ChildProcess;
namespace fs = std::filesystem;

namespace {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (fs::temp_directory_path() / "korvane-play-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

struct Played {
    std::string summary;
    std::string trace;
    int status = -1;
};

Played play(const TempFolder& dir, const std::string& seconds, const std::string& seed) {
    Played p;
    const std::string trace = (dir.path() / "trace.jsonl").string();
    ChildProcess child(KORVANE_BIN, {"play", "--headless", "--seconds", seconds, "--seed", seed, "--data-dir",
                                     (dir.path() / "data").string(), "--trace", trace, "--quiet"});
    std::string line;
    while (child.readLine(line, 240.0))
        if (line.rfind("summary:", 0) == 0) p.summary = line;
    p.status = child.stop();
    std::ifstream in(trace);
    std::stringstream all;
    all << in.rdbuf();
    p.trace = all.str();
    return p;
}

// The summary without what depends on the machine: wall seconds and the real-time factor.
std::string withoutClock(const std::string& summary) {
    return std::regex_replace(summary, std::regex(R"( wall [0-9.]+ s realtime [0-9.]+x)"), "");
}

std::string field(const std::string& summary, const std::string& key) {
    std::smatch m;
    if (std::regex_search(summary, m, std::regex(" " + key + " ([^ ]+)"))) return m[1];
    return {};
}

int count(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (std::size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

int number(const std::string& s) { return s.empty() ? -1 : std::atoi(s.c_str()); }

} // namespace

TEST(PlayBattle, TheBotWinsTheSameBattleEveryTimeForTheSameSeed) {
    TempFolder a, b;
    ASSERT_FALSE(a.path().empty());
    ASSERT_FALSE(b.path().empty());
    const Played first = play(a, "60", "5");
    const Played second = play(b, "60", "5");
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    ASSERT_FALSE(first.summary.empty());
    EXPECT_EQ(withoutClock(first.summary), withoutClock(second.summary));
    EXPECT_TRUE(first.trace == second.trace) << "the traces of two runs with seed 5 differ";

    // The bot armed itself, fired, hit and killed, and the battle's own counter says so too.
    const int kills = number(field(first.summary, "kills"));
    const int shots = number(field(first.summary, "shots"));
    const int hits = number(field(first.summary, "hits"));
    EXPECT_GE(kills, 1) << first.summary;
    // An enemy vehicle may also die of its own rocket (one that bursts against its own body as
    // it leaves the pod): the counter counts it, the bot's hits do not.
    EXPECT_GE(hits, 1) << first.summary;
    EXPECT_GE(shots, hits) << first.summary;
    // The battle's own counter also counts enemies their own rockets destroyed.
    EXPECT_GE(number(field(first.summary, "counter")), kills) << first.summary;
    // The bot took the truck, drove it toward the enemy and fired its mounted gun. (The enemies'
    // return fire meets the truck and its gun first here; the battle below shows it wounding and
    // killing the soldier.)
    EXPECT_GT(std::atof(field(first.summary, "driven").c_str()), 0.0) << first.summary;
    EXPECT_GT(number(field(first.summary, "rounds")), 0) << "mounted rounds: " << first.summary;
    EXPECT_EQ(field(first.summary, "battles"), "1") << first.summary;
    EXPECT_EQ(field(first.summary, "deaths"), "0") << first.summary;
    // The enemies fire back now: the soldier may be hurt or down by the end.
    EXPECT_NE(field(first.summary, "soldier"), "none") << first.summary;
    EXPECT_NE(field(first.summary, "soldier"), "waiting") << first.summary;
    EXPECT_NE(first.summary.find(R"(scene 2 "Map 2")"), std::string::npos) << first.summary;

    // The trace tells the same story, event by event.
    const std::string& t = first.trace;
    EXPECT_EQ(count(t, R"("event":"scene","index":0)"), 1);
    EXPECT_EQ(count(t, R"("event":"scene","index":2)"), 1);
    EXPECT_EQ(count(t, R"("event":"spawn","kind":"soldier")"), 1);
    EXPECT_EQ(count(t, R"("event":"spawn","kind":"crate")"), 31) << "24 crates of the battle managers, 7 for the stores";
    EXPECT_EQ(count(t, R"("event":"pickup","item":"weapon")"), 1);
    EXPECT_EQ(count(t, R"("event":"death","target":"enemy","by":"soldier")"), kills);
    const int destroyed = count(t, R"("event":"death","target":"enemy")");
    EXPECT_EQ(std::to_string(destroyed), field(first.summary, "counter"));
    EXPECT_EQ(count(t, R"("event":"hit","target":"enemy")"), hits);
    EXPECT_EQ(count(t, R"("event":"spawn","kind":"enemy")"), destroyed + 2)
        << "the map's own enemy, the manager's first, and the next one for each kill";
}

TEST(PlayBattle, AnotherSeedPlacesTheBattleDifferently) {
    TempFolder a, b;
    const Played one = play(a, "2", "1");
    const Played two = play(b, "2", "2");
    ASSERT_EQ(one.status, 0);
    ASSERT_EQ(two.status, 0);
    EXPECT_NE(one.trace, two.trace);
}

TEST(PlayBattle, AWoundedBotHealsAtAFirstAidDesk) {
    TempFolder dir;
    // With this seed the soldier is hurt early and a desk is within reach.
    const Played p = play(dir, "80", "3");
    ASSERT_EQ(p.status, 0);
    EXPECT_GE(number(field(p.summary, "healed")), 20) << p.summary;
}

TEST(PlayBattle, AKilledSoldierGoesBackToTheMenuAndTheBotStartsTheNextBattle) {
    TempFolder dir;
    // With this seed the enemies kill the soldier within the 150 seconds.
    const Played p = play(dir, "150", "1");
    ASSERT_EQ(p.status, 0);
    EXPECT_EQ(field(p.summary, "deaths"), "1") << p.summary;
    EXPECT_EQ(field(p.summary, "battles"), "2") << p.summary;
    EXPECT_GE(number(field(p.summary, "damage taken")), 100) << p.summary;
    EXPECT_EQ(field(p.summary, "battle ended"), "yes") << p.summary;
    const std::string& t = p.trace;
    EXPECT_EQ(count(t, R"("event":"death","target":"soldier")"), 1);
    // Battle, the death camera's ten seconds, the menu, the next battle.
    const std::size_t death = t.find(R"("event":"death","target":"soldier")");
    const std::size_t menu = t.find(R"("event":"scene","index":0)", death);
    ASSERT_NE(death, std::string::npos);
    ASSERT_NE(menu, std::string::npos);
    EXPECT_NE(t.find(R"("event":"scene","index":2)", menu), std::string::npos);
    EXPECT_EQ(count(t, R"("event":"spawn","kind":"soldier")"), 2);
}

TEST(PlayBattle, TheLanguageOptionPressesItsButtonAndTheBattleShowsItsWords) {
    struct Case {
        const char* language;
        const char* startWord;
        const char* caption;
    } cases[] = {
        {"Turkish", "\"Başlangıç \"", "\"Cephane\""},
        {"Arabic", "\"ﺀﺪﺑ\"", "\"ﺓﺮﻴﺧﺫ\""},
    };
    for (const Case& c : cases) {
        TempFolder dir;
        ChildProcess child(KORVANE_BIN, {"play", "--headless", "--seconds", "10", "--language", c.language,
                                         "--data-dir", (dir.path() / "data").string(), "--quiet"});
        std::string line, summary;
        while (child.readLine(line, 240.0))
            if (line.rfind("summary:", 0) == 0) summary = line;
        ASSERT_EQ(child.stop(), 0);
        EXPECT_NE(summary.find(std::string(" language ") + c.language + " "), std::string::npos) << summary;
        EXPECT_NE(summary.find(std::string(" start word ") + c.startWord), std::string::npos) << summary;
        EXPECT_NE(summary.find(std::string(" ammo caption ") + c.caption), std::string::npos) << summary;
    }
}

TEST(PlayBattle, ProgressLinesShowPingAndFrameRateAndTheBotVisitsThePauseMenuOnce) {
    TempFolder dir;
    ChildProcess child(KORVANE_BIN, {"play", "--headless", "--seconds", "12", "--seed", "1", "--data-dir",
                                     (dir.path() / "data").string()});
    std::string line, summary;
    int progress = 0, readOuts = 0;
    while (child.readLine(line, 240.0)) {
        if (line.rfind("summary:", 0) == 0) summary = line;
        if (line.rfind("progress:", 0) != 0) continue;
        ++progress;
        // Offline the ping reads 0; the headless frames are 1/60 s.
        if (line.find(" ping 0 fps 60") != std::string::npos) ++readOuts;
    }
    EXPECT_EQ(child.stop(), 0);
    EXPECT_GE(progress, 1);
    EXPECT_EQ(readOuts, progress) << "every progress line of the battle shows both read-outs";
    EXPECT_EQ(field(summary, "paused"), "1") << summary;
    // From the device's "High" to the next level round, and the camera look up from its least.
    EXPECT_EQ(field(summary, "quality"), "Low") << summary;
    EXPECT_EQ(field(summary, "sensitivity"), "1.25") << summary;
}
