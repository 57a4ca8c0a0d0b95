// Online play end to end: a real korvane-server on a free port and three `korvane play
// --server` processes that go through the lobby into one room and play its battle.
//
// The bots top their weapons up at the map's ammunition crates. Whoever takes a crate, the
// room counts the uses once (the master) and makes the replacements in fours: after n uses of
// one kind the room holds 4 * ceil(n / 4) new crates of it, each made by the master of the
// moment, and every client saw each taken crate go and each new one come. The crates are the
// room's: when a player (the master too) ends first, they stay, and the count goes on.
//
// The enemies are one battle for the room: every screen has an enemy vehicle through the whole
// battle (a kill brings the next at once), and a kill counts on every screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <regex>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/ServerProcess.h"

using kv::test::ChildProcess;
using kv::test::ServerProcess;

namespace {

std::string field(const std::string& summary, const std::string& pattern) {
    std::smatch m;
    return std::regex_search(summary, m, std::regex(pattern)) ? m[1].str() : std::string();
}

// A whole number of the summary, -1 when it is not there.
int number(const std::string& summary, const std::string& pattern) {
    const std::string n = field(summary, pattern);
    return n.empty() ? -1 : std::stoi(n);
}

std::set<int> ids(const std::string& list) {
    std::set<int> out;
    std::size_t at = 0;
    while (at < list.size() && list != "-") {
        std::size_t comma = list.find(',', at);
        out.insert(std::stoi(list.substr(at, comma - at)));
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    return out;
}

bool within(const std::set<int>& a, const std::set<int>& b) {
    return std::includes(b.begin(), b.end(), a.begin(), a.end());
}

// "kind:n,kind:n" or "view:kind:actor,...": the items between commas, split at the colons.
std::vector<std::vector<std::string>> items(const std::string& list) {
    std::vector<std::vector<std::string>> out;
    if (list.empty() || list == "-") return out;
    std::stringstream all(list);
    std::string item;
    while (std::getline(all, item, ',')) {
        std::vector<std::string> parts;
        std::stringstream one(item);
        std::string part;
        while (std::getline(one, part, ':')) parts.push_back(part);
        out.push_back(parts);
    }
    return out;
}

struct Player {
    std::string nick;
    std::string summary;
};

} // namespace

TEST(OnlineE2E, ThreePlayersGoThroughTheLobbyIntoOneBattle) {
    const auto dir = std::filesystem::temp_directory_path() / ("kv-online-e2e-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ServerProcess server;
    ASSERT_TRUE(server.start(KORVANE_SERVER_BIN));
    const std::string address = server.address();

    std::vector<Player> players{{"Alice", ""}, {"Bob", ""}, {"Carol", ""}};
    std::vector<std::unique_ptr<ChildProcess>> runs;
    for (std::size_t i = 0; i < players.size(); ++i)
        runs.push_back(std::make_unique<ChildProcess>(
            KORVANE_BIN, std::vector<std::string>{"play", "--server", address, "--nick", players[i].nick, "--room",
                                                  "arena", "--password", "open sesame", "--players", "3", "--seconds",
                                                  "130", "--seed", std::to_string(i + 1), "--quiet", "--data-dir",
                                                  (dir / players[i].nick).string()}));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(players[i].nick);
        ASSERT_TRUE(runs[i]->waitFor({"summary:"}, 400.0, &players[i].summary));
        runs[i]->stop(2.0);
    }
    server.stop();
    std::filesystem::remove_all(dir);

    // Shown with a failure, so that a run that went differently can be read afterwards.
    for (const Player& p : players) std::printf("%s: %s\n", p.nick.c_str(), p.summary.c_str());
    std::vector<std::string> said;
    for (const Player& p : players) said.push_back(field(p.summary, "chat said \"([^\"]*)\""));
    int masters = 0, counted = 0;
    for (std::size_t i = 0; i < players.size(); ++i) {
        const std::string& s = players[i].summary;
        SCOPED_TRACE(s);
        EXPECT_EQ(field(s, " room (\\S+)"), "arena");
        EXPECT_EQ(field(s, " players (\\d+)"), "3") << "everyone in the same room";
        EXPECT_EQ(field(s, "countdown released (\\w+)"), "yes");
        EXPECT_EQ(field(s, "others seen (\\d+)"), "2") << "each sees the other two soldiers";
        EXPECT_GT(std::stod(field(s, "others moved ([0-9.]+) m") + "0"), 1.0) << "and sees them move";
        EXPECT_EQ(said[i], "hello from " + players[i].nick);
        const std::string seen = field(s, "chat seen \"([^\"]*)\"");
        bool fromOther = false;
        for (std::size_t j = 0; j < players.size(); ++j)
            if (j != i && seen == players[j].nick + "  :  " + said[j]) fromOther = true;
        EXPECT_TRUE(fromOther) << "the chat line of another player, with its name: " << seen;
        if (field(s, "master (\\w+)") == "yes") ++masters;
        const std::string counter = field(s, "counter (\\d+)");
        if (!counter.empty()) counted = std::max(counted, std::stoi(counter));
        // The same enemies and the same crates. A client that ended a little earlier may miss
        // the last, and one that lived only between two frames of a client is not seen there.
        for (std::size_t j = 0; j < players.size(); ++j) {
            std::set<int> a = ids(field(s, "crates ([0-9,\\-]+)"));
            std::set<int> b = ids(field(players[j].summary, "crates ([0-9,\\-]+)"));
            EXPECT_TRUE(within(a, b) || within(b, a)) << "crates of " << players[j].nick;
            a = ids(field(s, "enemies ([0-9,\\-]+)"));
            b = ids(field(players[j].summary, "enemies ([0-9,\\-]+)"));
            std::set<int> common;
            std::set_intersection(a.begin(), a.end(), b.begin(), b.end(), std::inserter(common, common.end()));
            EXPECT_GE(common.size() * 4, std::min(a.size(), b.size()) * 3) << "enemies of " << players[j].nick;
        }
        EXPECT_FALSE(ids(field(s, "enemies ([0-9,\\-]+)")).empty()) << "the room's enemies reach everyone";
        // A successor's creation takes a moment to reach the others; the map is never empty longer.
        const std::string gap = field(s, "enemy gap ([0-9.]+) s");
        ASSERT_FALSE(gap.empty());
        EXPECT_LE(std::stod(gap), 5.0) << "an enemy on the screen all the time";
    }
    EXPECT_EQ(masters, 1) << "one room, one creator";
    EXPECT_GE(counted, 3) << "kills are counted, and each brings the next enemy";
    // One enemy's death is one kill on every screen. The clients' clocks differ, so the battle
    // ends at different moments on each; while all three played, every screen counted the same
    // (the one that left first may have missed a kill still on its way).
    int masterKills = -1;
    for (const Player& p : players)
        if (field(p.summary, "master (\\w+)") == "yes") masterKills = number(p.summary, "kills while all played (\\d+)");
    EXPECT_GE(masterKills, 1);
    // Kills the master decided just before a player left may still have been on their way to
    // it; under a loaded machine that can be more than one. Counting each kill on every screen
    // (not each client's own sighting: 3 against 10 before) stays within a fifth.
    const int onTheirWay = std::max(1, masterKills / 5);
    for (const Player& p : players)
        EXPECT_LE(std::abs(number(p.summary, "kills while all played (\\d+)") - masterKills), onTheirWay)
            << p.nick << " and the master";

    // One count for the room: the uses every client made, the crates the master made for them.
    std::set<int> masterActors;
    std::map<std::string, int> uses;
    std::map<int, std::pair<std::string, std::string>> made; // view: kind, maker
    std::set<int> taken;
    for (const Player& p : players) {
        const std::set<int> seen = ids(field(p.summary, "masters ([0-9,\\-]+)"));
        masterActors.insert(seen.begin(), seen.end());
        for (const auto& u : items(field(p.summary, "crate uses (\\S+)"))) uses[u.at(0)] += std::stoi(u.at(1));
        for (const auto& m : items(field(p.summary, "crates made (\\S+)"))) made[std::stoi(m.at(0))] = {m.at(1), m.at(2)};
        const std::set<int> t = ids(field(p.summary, "crates taken ([0-9,\\-]+)"));
        taken.insert(t.begin(), t.end());
    }
    int used = 0;
    for (const auto& [kind, n] : uses) {
        used += n;
        int fresh = 0;
        for (const auto& [view, m] : made) fresh += m.first == kind;
        EXPECT_EQ(fresh, 4 * ((n + 3) / 4)) << n << " uses of " << kind << " crates";
    }
    for (const auto& [view, m] : made) {
        EXPECT_TRUE(uses.count(m.first)) << "crate " << view << " made without a use of its kind";
        EXPECT_TRUE(masterActors.count(std::stoi(m.second))) << "crate " << view << " made by a player who was not the master";
    }
    EXPECT_GE(used, 1) << "the bots top up at the crates";
    EXPECT_EQ(static_cast<int>(taken.size()), used) << "each use takes one crate";
    for (std::size_t i = 0; i < players.size(); ++i)
        for (std::size_t j = 0; j < players.size(); ++j) {
            SCOPED_TRACE(players[i].nick + " and " + players[j].nick);
            std::set<int> a = ids(field(players[i].summary, "crates taken ([0-9,\\-]+)"));
            std::set<int> b = ids(field(players[j].summary, "crates taken ([0-9,\\-]+)"));
            EXPECT_TRUE(within(a, b) || within(b, a)) << "the crates taken went on every screen";
            std::set<int> ma, mb;
            for (const auto& m : items(field(players[i].summary, "crates made (\\S+)"))) ma.insert(std::stoi(m.at(0)));
            for (const auto& m : items(field(players[j].summary, "crates made (\\S+)"))) mb.insert(std::stoi(m.at(0)));
            EXPECT_TRUE(within(ma, mb) || within(mb, ma)) << "the new crates came on every screen";
        }
}
