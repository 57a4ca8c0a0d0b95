// The garage's choices online, end to end: a real korvane-server on a free port, one player who
// dresses in the garage first and one who does not; each sees the other's soldier as its owner
// dressed it.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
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

TEST(GarageOnline, EachPlayerSeesTheOthersLook) {
    const auto dir = std::filesystem::temp_directory_path() / ("kv-garage-online-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    ServerProcess server;
    ASSERT_TRUE(server.start(KORVANE_SERVER_BIN));
    const std::string address = server.address();

    auto player = [&](const std::string& nick, bool garage, const std::string& seed) {
        std::vector<std::string> args{"play",   "--server", address, "--nick",    nick,   "--room", "garage",
                                      "--players", "2",     "--seconds", "110", "--seed", seed, "--quiet",
                                      "--data-dir", (dir / nick).string()};
        if (garage) args.push_back("--garage");
        return std::make_unique<ChildProcess>(KORVANE_BIN, args);
    };
    auto dressed = player("Dina", true, "1");
    auto plain = player("Omar", false, "2");
    std::string dinaSays, omarSays;
    ASSERT_TRUE(dressed->waitFor({"summary:"}, 400.0, &dinaSays));
    ASSERT_TRUE(plain->waitFor({"summary:"}, 400.0, &omarSays));
    dressed->stop(2.0);
    plain->stop(2.0);
    server.stop();
    std::filesystem::remove_all(dir);

    SCOPED_TRACE(dinaSays);
    SCOPED_TRACE(omarSays);
    EXPECT_EQ(field(dinaSays, " players (\\d+)"), "2");
    EXPECT_EQ(field(dinaSays, " headgear (\\S+)"), "7");
    EXPECT_EQ(field(omarSays, " headgear (\\S+)"), "none");
    // Each screen shows the other's soldier as its owner dressed it, not as this store says.
    EXPECT_EQ(field(omarSays, "others headgear (\\S+)"), "7");
    EXPECT_EQ(field(dinaSays, "others headgear (\\S+)"), "none");
    // Her truck wears her gun and paint once she takes its wheel.
    EXPECT_EQ(field(dinaSays, " gun (\\S+)"), "ZPU-23");
    EXPECT_EQ(field(dinaSays, " paint (\\d+ \\(on the vehicle\\))"), "5 (on the vehicle)");
}

} // namespace
