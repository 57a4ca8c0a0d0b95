// A real korvane-server on a free port and two `korvane bot` processes over UDP on 127.0.0.1.

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/ServerProcess.h"

using kv::test::ChildProcess;
using kv::test::ServerProcess;

// Alpha's script drives the whole sequence and bravo, which has no script, only reports what
// reaches it. The waits on bravo follow the order of the script's steps, so a new step in the
// script needs its wait at the matching place below.
TEST(NetE2E, TwoBotsShareARoomFollowASceneLoadStreamCreateAndHandOverTheMaster) {
    ServerProcess server;
    // The short session timeout bounds the handover at the end: the last wait on bravo is built
    // from these 3 seconds.
    ASSERT_TRUE(server.start(KORVANE_SERVER_BIN, {"--session-timeout", "3"}));
    const std::string address = server.address();

    // "wait-players 2" holds the first send until bravo is in the room. The closing "wait 60"
    // keeps alpha there after its last step, so that it leaves by the kill and not by finishing
    // its script.
    ChildProcess a(KORVANE_BIN, {"bot", "--server", address, "--room", "e2e", "--create", "--nick", "alpha", "--seconds",
                                 "60", "--script",
                                 "wait-players 2; send 1; load 201; send 2; create; stream 5; wait 1; destroy; wait 60"});
    // Bravo starts only after alpha has joined, because --join needs an existing room, and so that
    // alpha is actor 1 and bravo actor 2 in the checks below.
    ASSERT_TRUE(a.waitFor({"\"event\":\"joined\""}, 15.0));
    ChildProcess b(KORVANE_BIN, {"bot", "--server", address, "--room", "e2e", "--join", "--nick", "bravo", "--seconds", "60"});

    std::string line;
    ASSERT_TRUE(b.waitFor({"\"event\":\"joined\"", "\"players\":[1,2]"}, 15.0, &line)) << "both players in one room";
    ASSERT_TRUE(a.waitFor({"\"event\":\"player-entered\"", "\"actor\":2"}, 15.0));

    // Every message arrives, the second one in the new scene.
    ASSERT_TRUE(b.waitFor({"\"event\":\"message\"", "\"value\":1", "\"scene\":200"}, 15.0));
    // Alpha sends 2 after "load 201", so scene 201 on bravo's line shows that bravo followed a
    // load it never asked for.
    ASSERT_TRUE(b.waitFor({"\"event\":\"message\"", "\"value\":2", "\"scene\":201"}, 15.0));
    ASSERT_TRUE(b.waitFor({"\"event\":\"created\"", "\"mine\":false"}, 15.0));
    ASSERT_TRUE(b.waitFor({"\"event\":\"stream\"", "\"value\":5"}, 15.0));
    ASSERT_TRUE(b.waitFor({"\"event\":\"destroyed\""}, 15.0));

    // The master dies without a word; the server notices within its session timeout.
    a.kill(SIGKILL);
    a.stop(1.0);
    // 3 seconds of session timeout plus 7 of slack, 10 in all. Bravo is the only player left, so
    // the master's role can only pass to it.
    ASSERT_TRUE(b.waitFor({"\"event\":\"master\"", "\"me\":true"}, 3.0 + 7.0));

    b.stop();
    server.stop();
}

// Every failure ends the bot at once with a non-zero status and one line naming it, long
// before its --seconds run out.
TEST(NetE2E, BotFailsAtOnceWithOneLineOnEveryFailure) {
    ServerProcess server;
    ASSERT_TRUE(server.start(KORVANE_SERVER_BIN));
    const std::string address = server.address();
    // This host keeps the room "locked" in being for all the cases. With two places and the host
    // in one, a single place stays free until the second player takes it at the end.
    ChildProcess host(KORVANE_BIN, {"bot", "--server", address, "--room", "locked", "--create", "--password", "sesame",
                                    "--max-players", "2", "--seconds", "60"});
    // The room must exist before the cases run: otherwise "name taken" would find the name free
    // and the password cases would find no room.
    ASSERT_TRUE(host.waitFor({"\"event\":\"joined\""}, 15.0));

    struct Case {
        const char* name;
        std::vector<std::string> args;
        // 1 for a failure met while connecting or entering a room, 2 for arguments the bot
        // refuses. The reason is compared only for status 1, so the rows with 2 leave it empty.
        int status;
        const char* reason;
    };
    const std::string nobody = "127.0.0.1:1";  // nothing listens on port 1
    const Case cases[] = {
        {"no server", {"--server", nobody, "--room", "x"}, 1, "connect failed"},
        {"wrong password", {"--server", address, "--room", "locked", "--join", "--password", "nope"}, 1, "wrong password"},
        {"missing password", {"--server", address, "--room", "locked", "--join"}, 1, "needs a password"},
        {"not found", {"--server", address, "--room", "nowhere", "--join"}, 1, "not found"},
        {"name taken", {"--server", address, "--room", "locked", "--create"}, 1, "exists"},
        {"nickname too long", {"--server", address, "--nick", std::string(57, 'n')}, 2, ""},  // 56 bytes at most
        {"bad number", {"--server", address, "--script", "send abc"}, 2, ""},
        {"wait forever", {"--server", address, "--script", "wait nan"}, 2, ""},
        {"no such scene", {"--server", address, "--script", "load 999"}, 2, ""},
        {"unknown option", {"--frobnicate"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args{"bot", "--seconds", "60"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ChildProcess bot(KORVANE_BIN, args);
        // Half its --seconds is a bound a slow machine keeps to and a bot that runs on does not.
        EXPECT_TRUE(bot.readToEnd(30.0)) << "ends at once, not after --seconds";
        // A wait status, not an exit code: WIFEXITED has to hold before WEXITSTATUS means
        // anything, and it fails for a bot ended by a signal.
        int status = bot.stop(1.0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        if (c.status == 1) {
            ASSERT_FALSE(bot.lines().empty());
            EXPECT_NE(bot.lines().back().find("\"event\":\"failed\""), std::string::npos) << bot.lines().back();
            EXPECT_NE(bot.lines().back().find(c.reason), std::string::npos) << bot.lines().back();
        }
    }
    // A full room refuses a third player.
    ChildProcess second(KORVANE_BIN, {"bot", "--server", address, "--room", "locked", "--join", "--password", "sesame",
                                      "--seconds", "60"});
    // The third bot starts only once this one is in, or it could take the last place itself and be
    // let in.
    ASSERT_TRUE(second.waitFor({"\"event\":\"joined\""}, 15.0));
    ChildProcess third(KORVANE_BIN, {"bot", "--server", address, "--room", "locked", "--join", "--password", "sesame",
                                     "--seconds", "60"});
    std::string line;
    // Reads until no further line comes, so that the last line kept is the bot's final word, the
    // refusal checked below.
    while (third.readLine(line, 15.0)) {}
    int status = third.stop(1.0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    ASSERT_FALSE(third.lines().empty());
    EXPECT_NE(third.lines().back().find("full"), std::string::npos) << third.lines().back();

    second.stop();
    host.stop();
    server.stop();
}
