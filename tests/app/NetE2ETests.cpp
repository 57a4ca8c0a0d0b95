// A real korvane-server on a free port and two `korvane bot` processes over UDP on 127.0.0.1.

#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "tests/support/ChildProcess.h"

using kv::test::ChildProcess;

namespace {

std::string portOf(ChildProcess& server) {
    std::string line;
    if (!server.readLine(line, 10.0)) return {};
    auto colon = line.rfind(':');
    return colon == std::string::npos ? std::string() : line.substr(colon + 1);
}

} // namespace

TEST(NetE2E, TwoBotsShareARoomFollowASceneLoadStreamCreateAndHandOverTheMaster) {
    ChildProcess server(KORVANE_SERVER_BIN, {"--port", "0", "--session-timeout", "3"});
    ASSERT_TRUE(server.running());
    std::string port = portOf(server);
    ASSERT_FALSE(port.empty());
    const std::string address = "127.0.0.1:" + port;

    ChildProcess a(KORVANE_BIN, {"bot", "--server", address, "--room", "e2e", "--create", "--nick", "alpha", "--seconds",
                                 "60", "--script",
                                 "wait-players 2; send 1; load 201; send 2; create; stream 5; wait 1; destroy; wait 60"});
    ASSERT_TRUE(a.waitFor({"\"event\":\"joined\""}, 15.0));
    ChildProcess b(KORVANE_BIN, {"bot", "--server", address, "--room", "e2e", "--join", "--nick", "bravo", "--seconds", "60"});

    std::string line;
    ASSERT_TRUE(b.waitFor({"\"event\":\"joined\"", "\"players\":[1,2]"}, 15.0, &line)) << "both players in one room";
    ASSERT_TRUE(a.waitFor({"\"event\":\"player-entered\"", "\"actor\":2"}, 15.0));

    // Every message arrives, the second one in the new scene.
    ASSERT_TRUE(b.waitFor({"\"event\":\"message\"", "\"value\":1", "\"scene\":200"}, 15.0));
    ASSERT_TRUE(b.waitFor({"\"event\":\"message\"", "\"value\":2", "\"scene\":201"}, 15.0));
    ASSERT_TRUE(b.waitFor({"\"event\":\"created\"", "\"mine\":false"}, 15.0));
    ASSERT_TRUE(b.waitFor({"\"event\":\"stream\"", "\"value\":5"}, 15.0));
    ASSERT_TRUE(b.waitFor({"\"event\":\"destroyed\""}, 15.0));

    // The master dies without a word; the server notices within its session timeout.
    a.kill(SIGKILL);
    a.stop(1.0);
    ASSERT_TRUE(b.waitFor({"\"event\":\"master\"", "\"me\":true"}, 3.0 + 7.0));

    b.stop();
    server.stop();
}
