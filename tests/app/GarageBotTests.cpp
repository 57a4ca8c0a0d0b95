// `korvane play --garage` as a program: the bot goes through the garage's buttons before its
// battle, and the summary reports the choices the battle shows.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>

#include "tests/support/ChildProcess.h"

using kv::test::ChildProcess;
namespace fs = std::filesystem;

namespace {

std::string field(const std::string& summary, const std::string& key) {
    std::smatch m;
    if (std::regex_search(summary, m, std::regex(" " + key + " ([^ ]+)"))) return m[1];
    return {};
}

TEST(GarageBot, ChoicesMadeInTheGarageReachTheBattle) {
    const fs::path dir = fs::temp_directory_path() / ("korvane-garage-bot-" + std::to_string(getpid()));
    fs::remove_all(dir);
    ChildProcess child(KORVANE_BIN, {"play", "--garage", "--seconds", "30", "--data-dir", dir.string(), "--quiet"});
    std::string line, summary;
    while (child.readLine(line, 240.0))
        if (line.rfind("summary:", 0) == 0) summary = line;
    EXPECT_EQ(child.stop(), 0);
    ASSERT_FALSE(summary.empty());
    EXPECT_EQ(field(summary, "vehicle"), "Toyota_24") << summary;
    EXPECT_EQ(field(summary, "paint"), "5");
    EXPECT_EQ(field(summary, "headgear"), "7");
    // Two adverts paid for the paint: 100 earned, 100 spent.
    EXPECT_EQ(field(summary, "adverts"), "2");
    EXPECT_EQ(field(summary, "money"), "0");
    EXPECT_NE(summary.find("countdown released yes"), std::string::npos) << summary;
    EXPECT_NE(summary.find("scene 2"), std::string::npos);
    fs::remove_all(dir);
}

} // namespace
