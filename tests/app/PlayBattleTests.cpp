// `korvane play` run for real, as a user runs it: from the main menu the built-in bot starts the
// offline battle, arms itself and fights. Each run gets a fresh data folder, so the stored
// settings start empty.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// The trace from the start of the last battle on.
std::string lastBattle(const std::string& trace) {
    const std::size_t at = trace.rfind(R"("event":"scene","index":2)");
    return at == std::string::npos ? std::string() : trace.substr(at);
}

// What holds for every battle the bot plays, whatever the seed: the summary and the trace tell
// the same story, event by event.
void expectSummaryMatchesTrace(const Played& p) {
    SCOPED_TRACE(p.summary);
    const std::string& t = p.trace;
    const int kills = number(field(p.summary, "kills"));
    const int hits = number(field(p.summary, "hits"));
    const int battles = number(field(p.summary, "battles"));
    const int deaths = number(field(p.summary, "deaths"));
    ASSERT_GE(battles, 1);
    EXPECT_GE(number(field(p.summary, "shots")), hits);
    const int menus = count(t, R"("event":"scene","index":0)");
    EXPECT_TRUE(menus == battles || menus == battles + 1) << "the menu before every battle, and perhaps after the last";
    EXPECT_EQ(count(t, R"("event":"scene","index":2)"), battles);
    EXPECT_EQ(count(t, R"("event":"spawn","kind":"soldier")"), battles);
    EXPECT_EQ(count(t, R"("event":"death","target":"soldier")"), deaths);
    EXPECT_TRUE(deaths == battles || deaths == battles - 1) << "a new battle after each death but perhaps the last";
    EXPECT_GE(count(t, R"("event":"spawn","kind":"crate")"), 24 * battles) << "four of each of six kinds per battle";
    EXPECT_GE(count(t, R"("event":"pickup","item":"weapon")"), 1) << "the bot armed itself";
    EXPECT_EQ(count(t, R"("event":"death","target":"enemy","by":"soldier")"), kills);
    EXPECT_EQ(count(t, R"("event":"hit","target":"enemy")"), hits);
    // The soldier's body: each fall into a ragdoll and each standing up, each step its walk and its
    // feet sounded, each time it lay on an ambulance's stretcher or bed.
    const int falls = number(field(p.summary, "ragdoll falls"));
    const int recoveries = number(field(p.summary, "ragdoll recoveries"));
    EXPECT_EQ(count(t, R"("event":"ragdoll","state":"fall")"), falls);
    EXPECT_EQ(count(t, R"("event":"ragdoll","state":"up")"), recoveries);
    EXPECT_TRUE(recoveries == falls || recoveries == falls - 1 || deaths > 0) << "every fall ends standing, but perhaps the last";
    EXPECT_EQ(count(t, R"("event":"step","by":"walk")"), number(field(p.summary, "steps")));
    EXPECT_EQ(count(t, R"("event":"step","by":"foot")"), number(field(p.summary, "foot steps")));
    EXPECT_GT(number(field(p.summary, "steps")), 0) << "the bot walks in every battle, and its walk steps";
    EXPECT_EQ(count(t, R"("event":"stretcher","state":"lie")"), number(field(p.summary, "on stretcher")));
    const int destroyed = count(t, R"("event":"death","target":"enemy")");
    EXPECT_EQ(count(t, R"("event":"spawn","kind":"enemy")"), destroyed + 2 * battles)
        << "in every battle the map's own enemy and the manager's first, and the next one for each kill";
    // The battle's own counter is the last battle's, and it also counts enemies their own rockets
    // destroyed. (Over long battles it shows a few more than the trace holds: enemies that come
    // and go between two looks of the observer.)
    const std::string last = lastBattle(t);
    const int counter = number(field(p.summary, "counter"));
    EXPECT_GE(counter, count(last, R"("event":"death","target":"enemy")"))
        << "the battle's counter against the enemies destroyed in the trace of the last battle";
}

// Plays `seconds` with each seed in turn, checking each battle against its trace, until `seen`
// says it has seen what it waits for; the seeds tried, with their summaries. Which seed shows an
// outcome moves with every change of the content or the physics; that it comes within a few
// seeds does not.
std::string playSeedsUntil(const std::string& seconds, std::initializer_list<int> seeds,
                           const std::function<bool(const Played&)>& seen) {
    std::string tried;
    for (int seed : seeds) {
        TempFolder dir;
        const Played p = play(dir, seconds, std::to_string(seed));
        tried += " seed " + std::to_string(seed) + ": " + p.summary + "\n";
        EXPECT_EQ(p.status, 0) << "seed " << seed;
        if (p.status != 0) break;
        expectSummaryMatchesTrace(p);
        if (seen(p)) break;
    }
    return tried;
}

} // namespace

TEST(PlayBattle, TheSameSeedPlaysTheSameBattle) {
    TempFolder a, b;
    ASSERT_FALSE(a.path().empty());
    ASSERT_FALSE(b.path().empty());
    const Played first = play(a, "60", "4");
    const Played second = play(b, "60", "4");
    ASSERT_EQ(first.status, 0);
    ASSERT_EQ(second.status, 0);
    ASSERT_FALSE(first.summary.empty());
    EXPECT_EQ(withoutClock(first.summary), withoutClock(second.summary));
    EXPECT_TRUE(first.trace == second.trace) << "the traces of two runs with seed 4 differ";
    expectSummaryMatchesTrace(first);
    EXPECT_NE(field(first.summary, "soldier"), "none") << first.summary;
    EXPECT_NE(field(first.summary, "soldier"), "waiting") << first.summary;
}

// Within a minute the bot arms itself, takes the truck, drives it toward the enemy, fires its
// mounted gun, hits and kills, in one of a few battles.
TEST(PlayBattle, TheBotDrivesFiresAndKills) {
    bool done = false;
    const std::string tried = playSeedsUntil("60", {4, 1, 2, 3, 5, 6}, [&](const Played& b) {
        done = number(field(b.summary, "kills")) >= 1 && number(field(b.summary, "hits")) >= 1 &&
               std::atof(field(b.summary, "driven").c_str()) > 0 && number(field(b.summary, "rounds")) > 0;
        return done;
    });
    EXPECT_TRUE(done) << "no battle of these had a kill, a drive and rounds from the truck's gun:\n" << tried;
}

TEST(PlayBattle, AnotherSeedPlacesTheBattleDifferently) {
    TempFolder a, b;
    // Long enough for the battle to open from the level page behind its loading screen.
    const Played one = play(a, "4", "1");
    const Played two = play(b, "4", "2");
    ASSERT_EQ(one.status, 0);
    ASSERT_EQ(two.status, 0);
    EXPECT_NE(one.trace, two.trace);
}

// In one of a few battles the bot, wounded, walks to a first-aid desk and heals there.
TEST(PlayBattle, AWoundedBotHealsAtAFirstAidDesk) {
    bool healed = false;
    const std::string tried = playSeedsUntil("80", {3, 5, 1, 2, 4, 6, 7, 8}, [&](const Played& p) {
        healed = number(field(p.summary, "healed")) >= 20;
        return healed;
    });
    EXPECT_TRUE(healed) << "in none of these battles did the bot heal 20 points at a desk:\n" << tried;
}

// In a few battles: an enemy rocket knocks the soldier into a ragdoll and it stands up again; its
// walk steps on the map's surfaces and its feet sound the ground and rest on the rise's slope; and
// wounded, it heals on the ambulance's stretcher or bed when that is nearer than a desk.
TEST(PlayBattle, TheSoldiersBodyFallsStandsUpStepsAndHealsOnTheAmbulance) {
    bool fell = false, stretcher = false, feet = false;
    const std::string tried = playSeedsUntil("80", {2, 3, 4, 1, 8, 6, 7, 5, 10, 11}, [&](const Played& p) {
        fell = fell || (number(field(p.summary, "ragdoll falls")) >= 1 && number(field(p.summary, "ragdoll recoveries")) >= 1);
        stretcher = stretcher || (number(field(p.summary, "on stretcher")) >= 1 &&
                                  p.trace.find(R"("event":"stretcher","state":"up")") != std::string::npos);
        feet = feet || (number(field(p.summary, "foot steps")) >= 10 && number(field(p.summary, "foot rests")) >= 1 &&
                        p.trace.find(R"("clip":"step grass)") != std::string::npos &&
                        p.trace.find(R"("clip":"foot grass)") != std::string::npos);
        return fell && stretcher && feet;
    });
    EXPECT_TRUE(fell) << "in none of these battles did a rocket knock the soldier down and it stand up:\n" << tried;
    EXPECT_TRUE(stretcher) << "in none of these battles did the bot lie on the ambulance and get up:\n" << tried;
    EXPECT_TRUE(feet) << "in none of these battles did the feet sound the grass and rest on the rise:\n" << tried;
}

// In one of a few battles the enemies kill the soldier: the death camera's ten seconds, the
// menu, and the bot starts the next battle.
TEST(PlayBattle, AKilledSoldierGoesBackToTheMenuAndTheBotStartsTheNextBattle) {
    bool restarted = false;
    const std::string tried = playSeedsUntil("150", {2, 38, 1, 4, 8, 9, 5, 6, 30}, [&](const Played& p) {
        if (number(field(p.summary, "deaths")) < 1 || number(field(p.summary, "battles")) < 2) return false;
        restarted = true;
        SCOPED_TRACE(p.summary);
        EXPECT_GE(number(field(p.summary, "damage taken")), 100);
        EXPECT_EQ(field(p.summary, "battle ended"), "yes");
        // Battle, the death camera's ten seconds, the menu, the next battle.
        const std::string& t = p.trace;
        const std::size_t death = t.find(R"("event":"death","target":"soldier")");
        const std::size_t menu = death == std::string::npos ? death : t.find(R"("event":"scene","index":0)", death);
        EXPECT_NE(menu, std::string::npos);
        if (menu != std::string::npos) {
            // The next battle through the menu's Start, behind the same loading screen.
            const std::size_t next = t.find(R"("event":"scene","index":2)", menu);
            EXPECT_NE(next, std::string::npos);
            const std::size_t loading = t.find(R"("event":"loading")", menu);
            EXPECT_LT(loading, next) << "the second battle loads behind the overlay too";
        }
        return true;
    });
    EXPECT_TRUE(restarted) << "in none of these battles did the soldier die and the bot start the next:\n" << tried;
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
        ChildProcess child(KORVANE_BIN, {"play", "--headless", "--seconds", "14", "--language", c.language,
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

// The bot picks its battle on the menu's level page; the trace shows the loading screen frame by
// frame, its bar full and the overlay darkening, until the battle's scene comes. The battle then
// comes up out of that dark in half a second, and its opening tip goes by itself ten seconds of
// battle time later.
TEST(PlayBattle, TheBattleLoadsBehindTheLoadingScreenOfTheLevelPage) {
    TempFolder dir;
    const Played p = play(dir, "16", "1");
    ASSERT_EQ(p.status, 0);
    const std::string& t = p.trace;
    const std::size_t battle = t.find(R"("event":"scene","index":2)");
    ASSERT_NE(battle, std::string::npos) << t.substr(0, 2000);
    const std::string before = t.substr(0, battle);
    const std::regex loading(R"rx("event":"loading","bar":([0-9.]+),"shade":([0-9.]+))rx");
    std::vector<std::pair<double, double>> seen;
    for (std::sregex_iterator it(before.begin(), before.end(), loading), end; it != end; ++it)
        seen.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    ASSERT_GE(seen.size(), 20u) << "half a second of loading screen at 60 frames a second";
    EXPECT_LT(seen.front().second, 0.2) << "it starts clear";
    EXPECT_GT(seen.back().second, 0.8) << "and is dark as the battle comes";
    EXPECT_DOUBLE_EQ(seen.back().first, 1.0) << "with its bar full";
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i].second, seen[i - 1].second);
    EXPECT_EQ(t.find(R"("event":"loading")", battle), std::string::npos) << "nothing loads in the battle";

    const std::string after = t.substr(battle);
    const std::regex opening(R"rx("t":([0-9.]+),[^\n]*"event":"opening","shade":([0-9.]+))rx");
    std::vector<std::pair<double, double>> shades;
    for (std::sregex_iterator it(after.begin(), after.end(), opening), end; it != end; ++it)
        shades.emplace_back(std::stod((*it)[1]), std::stod((*it)[2]));
    ASSERT_GE(shades.size(), 25u);
    EXPECT_LE(shades.size(), 35u) << "half a second at 60 frames a second";
    EXPECT_GT(shades.front().second, 0.9) << "it opens dark";
    EXPECT_LT(shades.back().second, 0.1) << "and clears";
    for (std::size_t i = 1; i < shades.size(); ++i) EXPECT_LE(shades[i].second, shades[i - 1].second);
    const std::smatch tip = [&] {
        std::smatch m;
        std::regex_search(after, m, std::regex(R"rx("t":([0-9.]+),[^\n]*"event":"tip","gone":true)rx"));
        return m;
    }();
    ASSERT_FALSE(tip.empty()) << "the opening tip went";
    EXPECT_GE(std::stod(tip[1]) - shades.front().first, 10.0);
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

// The menu keeps to its 60 frames a second; the battle lifts the cap and runs at the device's
// rate (--fps 120), which its frame-rate read-out shows.
TEST(PlayBattle, TheMenuKeepsToSixtyFramesASecondAndTheBattleRunsAtTheDevicesRate) {
    TempFolder dir;
    const std::string trace = (dir.path() / "trace.jsonl").string();
    ChildProcess child(KORVANE_BIN, {"play", "--headless", "--seconds", "11", "--fps", "120", "--seed", "1", "--data-dir",
                                     (dir.path() / "data").string(), "--trace", trace});
    std::string line, summary, progress;
    while (child.readLine(line, 240.0)) {
        if (line.rfind("summary:", 0) == 0) summary = line;
        if (line.rfind("progress:", 0) == 0) progress = line;
    }
    ASSERT_EQ(child.stop(), 0);
    std::ifstream in(trace);
    std::stringstream all;
    all << in.rdbuf();
    std::smatch m;
    const std::string t = all.str();
    ASSERT_TRUE(std::regex_search(t, m, std::regex(R"rx("t":([0-9.]+),"frame":([0-9]+),"event":"scene","index":2)rx")));
    const double battleAt = std::stod(m[1]);
    const int menuFrames = std::stoi(m[2]);
    EXPECT_NEAR(menuFrames, battleAt * 60, 1) << "the menu at 60 frames a second";
    EXPECT_NEAR(number(field(summary, "frames")), menuFrames + (11 - battleAt) * 120, 1) << summary;
    EXPECT_NE(progress.find(" fps 120"), std::string::npos) << progress;
}
