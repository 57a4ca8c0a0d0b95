/*
 * Checks the server's command line from two sides: what parseServerOptions makes of an argument
 * list, and what serverHelp prints. A table runs the parser once per row and compares the returned
 * result and the error text, and after it one longer list checks that the values reach the fields
 * of ServerOptions. The help test searches the text for option names and for two defaults in
 * brackets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/ServerOptions.h"

namespace kv::server {
namespace {

TEST(ServerOptions, NumbersAreParsedStrictlyWithOneLinePerFault) {
    struct Case {
        std::vector<std::string> args;
        ParseResult result;
        const char* error;  // a fragment of the one line
    };
    const Case cases[] = {
        {{"--port", "7777"}, ParseResult::Run, ""},
        {{"--port", "7777.9"}, ParseResult::Error, "bad value '7777.9' for --port"},
        {{"--port", "0x1F91"}, ParseResult::Error, "bad value '0x1F91' for --port"},
        {{"--port", "65536"}, ParseResult::Error, "from 0 to 65535"},
        {{"--port", " 80"}, ParseResult::Error, "bad value"},
        {{"--session-timeout", "nan"}, ParseResult::Error, "bad value 'nan'"},
        {{"--session-timeout", "1e9"}, ParseResult::Error, "from 1 to 3600"},
        {{"--link-timeout", "2.5"}, ParseResult::Run, ""},
        {{"--frobnicate", "3"}, ParseResult::Error, "unknown option '--frobnicate'"},
        {{"--frobnicate"}, ParseResult::Error, "unknown option '--frobnicate'"},
        {{"--port"}, ParseResult::Error, "--port needs a value"},
        {{"--help"}, ParseResult::Help, ""},
        {{"--workers", "4"}, ParseResult::Run, ""},
        {{"--workers", "-1"}, ParseResult::Error, "from 0 to 256"},
        {{"--directory", "redis://127.0.0.1:6379", "--advertise", "10.0.0.2:7777"}, ParseResult::Run, ""},
        {{"--directory", "redis://127.0.0.1:6379"}, ParseResult::Error, "--directory needs --advertise"},
        {{"--directory", "http://127.0.0.1:6379", "--advertise", "a:1"}, ParseResult::Error, "expected redis://HOST:PORT"},
        {{"--directory", "redis://h:0", "--advertise", "a:1"}, ParseResult::Error, "expected redis://HOST:PORT"},
        {{"--directory", "redis://h:1", "--advertise", "a b:1"}, ParseResult::Error, "expected HOST:PORT"},
        {{"--workers", "4", "--bind", "0.0.0.0"}, ParseResult::Run, ""},
        {{"--workers", "4", "--bind", "0.0.0.0", "--advertise", "10.0.0.2:7777"}, ParseResult::Run, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        // Fresh for each row, so a value or message left by one row cannot satisfy the checks of
        // the next.
        ServerOptions o;
        std::string error;
        EXPECT_EQ(parseServerOptions(c.args, o, error), c.result);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // Rejects a trailing newline too, so the caller decides how the line ends.
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    ServerOptions o;
    std::string error;
    // Asserted rather than expected, because the fields below mean nothing after a failed parse.
    ASSERT_EQ(parseServerOptions({"--port", "7777", "--link-timeout", "2.5", "--peer-queue-bytes", "65536"}, o, error),
              ParseResult::Run);
    EXPECT_EQ(o.host.port, 7777);
    // Given in seconds, kept in milliseconds: 2.5 * 1000 = 2500.
    EXPECT_EQ(o.host.peerTimeoutMs, 2500u);
    EXPECT_EQ(o.core.peerQueueBytes, 65536u);
}

TEST(ServerOptions, HelpNamesEveryLimitWithItsDefault) {
    const std::string help = serverHelp();
    // The name is searched with two spaces before it and one after, so --room-cache is not found
    // by way of --room-cache-bytes.
    for (const char* option : {"--port", "--max-rooms", "--max-players", "--max-connections", "--max-per-address",
                               "--max-packet-bytes", "--link-timeout", "--session-timeout", "--hello-timeout",
                               "--reconnect-grace", "--room-cache", "--room-cache-bytes", "--peer-queue-bytes",
                               "--slow-peer-seconds", "--peer-messages", "--peer-bytes", "--joins", "--address-joins",
                               "--wrong-passwords", "--log-lines"})
        EXPECT_NE(help.find(std::string("  ") + option + " "), std::string::npos) << option;
    EXPECT_NE(help.find("[524288]"), std::string::npos) << "the outgoing budget's default";
    EXPECT_NE(help.find("[20]"), std::string::npos) << "the reconnect grace's default";
}

} // namespace
} // namespace kv::server
