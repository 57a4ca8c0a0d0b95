/*
 * Turns the command line into ServerOptions and prints the help, both from one table of options.
 * Each entry pairs a name with a reader that checks the text and stores the value, and with a
 * printer for its default. parseServerOptions walks the arguments, finds the entry and runs its
 * reader, stopping at the first error; serverHelp runs the printers on default options. Adding an
 * option therefore means adding one entry. Rules that span two options cannot live in an entry and
 * are checked after the last argument.
 */
#include "server/ServerOptions.h"

#include <functional>
#include <type_traits>

#include "engine/core/Numbers.h"
#include "engine/net/protocol/Limits.h"

namespace kv::server {

namespace {

// `range` is plain text shown when `read` refuses a value. Nothing ties it to the bounds that
// `read` applies, so change both together.
struct Option {
    const char* name;
    const char* value;  // what the value is, for --help
    const char* help;
    // Reads `text` into the options; false when it is not a valid value.
    std::function<bool(const std::string& text, ServerOptions& o)> read;
    std::function<std::string(const ServerOptions& o)> shown;  // the default, for --help
    const char* range;  // for the error line
};

// Prints without trailing zeros: std::to_string gives six decimals, so 0.5 goes from "0.500000" to
// "0.5", and 10 from "10.000000" by way of "10." to "10". The point stops the stripping, so zeros
// of the whole part stay. Anything that rounds to zero at six decimals shows as "0".
std::string num(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// Builds a reader for a whole number from `lo` to `hi`. `part` picks the struct inside
// ServerOptions and `field` the member inside that struct. The cast to the member's type does not
// check anything, so the bounds must fit that type.
template <class T>
std::function<bool(const std::string&, ServerOptions&)> whole(T ServerOptions::*part, long long lo, long long hi,
                                                             auto field) {
    // Captures by value, because the reader lives on in the table long after this call and its
    // parameters are gone.
    return [=](const std::string& text, ServerOptions& o) {
        long long v = 0;
        // Returns before the assignment, so a refused value leaves the option as it was.
        if (!parseWhole(text, lo, hi, v)) return false;
        (o.*part).*field = static_cast<std::remove_reference_t<decltype((o.*part).*field)>>(v);
        return true;
    };
}

// The same for numbers with a fraction, and used for rates and byte counts as well as times. The
// value is stored in the unit it was typed in; options kept in another unit, such as
// --link-timeout and --send-ms, have readers of their own.
template <class T>
std::function<bool(const std::string&, ServerOptions&)> seconds(T ServerOptions::*part, double lo, double hi,
                                                               auto field) {
    return [=](const std::string& text, ServerOptions& o) {
        double v = 0;
        if (!parseNumber(text, lo, hi, v)) return false;
        (o.*part).*field = static_cast<std::remove_reference_t<decltype((o.*part).*field)>>(v);
        return true;
    };
}

// The table is built once, on the first call, and lasts until the program ends, so references and
// pointers to its entries stay valid. Its order is the order of the help text.
const std::vector<Option>& options() {
    using H = net::EnetServerHost::Options;
    using C = ServerConfig;
    // Bounds written as products or shifts must agree with the digits in the range text: 256 *
    // 1024 is 262144, 16 * 1024 is 16384 and 256LL << 20 is 268435456.
    static const std::vector<Option> all = {
        {"--port", "N", "UDP port to listen on; 0 picks a free one (printed on the first line)",
         whole(&ServerOptions::host, 0, 65535, &H::port), [](const ServerOptions& o) { return std::to_string(o.host.port); },
         "a whole number from 0 to 65535"},
        {"--bind", "ADDR", "IPv4 address to listen on", [](const std::string& t, ServerOptions& o) {
             if (t.empty()) return false;
             o.host.bindAddress = t;
             return true;
         }, [](const ServerOptions& o) { return o.host.bindAddress; }, "an IPv4 address"},
        {"--max-rooms", "N", "rooms the server keeps at once", whole(&ServerOptions::core, 1, 1000000, &C::maxRooms),
         [](const ServerOptions& o) { return std::to_string(o.core.maxRooms); }, "a whole number from 1 to 1000000"},
        {"--max-players", "N", "players a room may hold at most (a room asking for more gets this)",
         whole(&ServerOptions::core, 1, 64, &C::maxPlayersPerRoom),
         [](const ServerOptions& o) { return std::to_string(o.core.maxPlayersPerRoom); }, "a whole number from 1 to 64"},
        {"--max-connections", "N", "connections the server accepts at once, all workers together (4095 at most on one worker)",
         whole(&ServerOptions::host, 1, 1000000, &H::maxPeers),
         [](const ServerOptions& o) { return std::to_string(o.host.maxPeers); }, "a whole number from 1 to 1000000"},
        {"--max-per-address", "N", "connections one IP address may hold (players behind one router share it)",
         whole(&ServerOptions::host, 1, 4000, &H::maxPeersPerAddress),
         [](const ServerOptions& o) { return std::to_string(o.host.maxPeersPerAddress); }, "a whole number from 1 to 4000"},
        {"--max-packet-bytes", "N",
         "largest packet a peer may send; unfinished fragments of one connection hold at most twice this",
         whole(&ServerOptions::host, 1024, 256 * 1024, &H::maxIncomingPacketBytes),
         [](const ServerOptions& o) { return std::to_string(o.host.maxIncomingPacketBytes); },
         "a whole number from 1024 to 262144"},
        {"--link-timeout", "SECONDS", "a link with nothing acknowledged for this long is dead",
         [](const std::string& t, ServerOptions& o) {
             double v = 0;
             if (!parseNumber(t, 0.5, 60, v)) return false;
             // Typed in seconds, kept in whole milliseconds: 0.5 becomes 500, and parts of a
             // millisecond are cut off. The printer divides by 1000.0, not 1000, so that 1500
             // would show as 1.5.
             o.host.peerTimeoutMs = static_cast<std::uint32_t>(v * 1000.0);
             return true;
         }, [](const ServerOptions& o) { return num(o.host.peerTimeoutMs / 1000.0); }, "a number of seconds from 0.5 to 60"},
        {"--session-timeout", "SECONDS", "a peer that sends nothing for this long is dropped",
         seconds(&ServerOptions::core, 1, 3600, &C::sessionTimeout),
         [](const ServerOptions& o) { return num(o.core.sessionTimeout); }, "a number of seconds from 1 to 3600"},
        {"--hello-timeout", "SECONDS", "a new connection that has not said hello by then is dropped",
         seconds(&ServerOptions::core, 0.1, 60, &C::helloTimeout),
         [](const ServerOptions& o) { return num(o.core.helloTimeout); }, "a number of seconds from 0.1 to 60"},
        {"--reconnect-grace", "SECONDS",
         "a player whose link drops keeps its place (actor, objects, missed messages) this long; 0: none",
         seconds(&ServerOptions::core, 0, 3600, &C::reconnectGrace),
         [](const ServerOptions& o) { return num(o.core.reconnectGrace); }, "a number of seconds from 0 to 3600"},
        {"--room-cache", "N", "creations and buffered messages a room keeps for joiners",
         whole(&ServerOptions::core, 1, 100000, &C::maxCachedPerRoom),
         [](const ServerOptions& o) { return std::to_string(o.core.maxCachedPerRoom); }, "a whole number from 1 to 100000"},
        {"--room-cache-bytes", "N", "and their size in bytes", whole(&ServerOptions::core, 1024, 256LL << 20, &C::maxCachedBytesPerRoom),
         [](const ServerOptions& o) { return std::to_string(o.core.maxCachedBytesPerRoom); },
         "a whole number from 1024 to 268435456"},
        {"--peer-queue-bytes", "N",
         "bytes waiting to go out to one peer; a joiner's replay is paced within half of it, and a peer over it "
         "for --slow-peer-seconds (or over twice it) is disconnected as too slow",
         whole(&ServerOptions::core, 16 * 1024, 256LL << 20, &C::peerQueueBytes),
         [](const ServerOptions& o) { return std::to_string(o.core.peerQueueBytes); }, "a whole number from 16384 to 268435456"},
        {"--slow-peer-seconds", "SECONDS", "how long a peer may stay over its queue budget",
         seconds(&ServerOptions::core, 0.1, 60, &C::slowPeerSeconds),
         [](const ServerOptions& o) { return num(o.core.slowPeerSeconds); }, "a number of seconds from 0.1 to 60"},
        {"--peer-messages", "N", "messages a second one peer may send (bursts of twice that); the rest are dropped",
         seconds(&ServerOptions::core, 1, 1e6, &C::peerMessagesPerSecond),
         [](const ServerOptions& o) { return num(o.core.peerMessagesPerSecond); }, "a number from 1 to 1000000"},
        {"--peer-bytes", "N", "bytes a second one peer may send (bursts of twice that)",
         seconds(&ServerOptions::core, 1024, 1e9, &C::peerBytesPerSecond),
         [](const ServerOptions& o) { return num(o.core.peerBytesPerSecond); }, "a number from 1024 to 1000000000"},
        {"--joins", "N", "room joins and creations one peer may try a second (bursts of 4x): \"too many attempts\"",
         seconds(&ServerOptions::core, 0.01, 1000, &C::joinsPerSecond),
         [](const ServerOptions& o) { return num(o.core.joinsPerSecond); }, "a number from 0.01 to 1000"},
        {"--address-joins", "N", "the same for one IP address", seconds(&ServerOptions::core, 0.01, 10000, &C::addressJoinsPerSecond),
         [](const ServerOptions& o) { return num(o.core.addressJoinsPerSecond); }, "a number from 0.01 to 10000"},
        {"--wrong-passwords", "N", "wrong room passwords one IP address may give a minute (bursts of half that, at least 5)",
         seconds(&ServerOptions::core, 0.1, 100000, &C::wrongPasswordsPerMinute),
         [](const ServerOptions& o) { return num(o.core.wrongPasswordsPerMinute); }, "a number from 0.1 to 100000"},
        {"--workers", "N", "room cores (threads) behind the one port, each room on one, one lobby; 0: one per core",
         [](const std::string& t, ServerOptions& o) {
             long long v = 0;
             if (!parseWhole(t, 0LL, 256LL, v)) return false;
             // 0 is stored as it is; turning it into a number of threads is left to whoever reads
             // the option.
             o.fleet.workers = static_cast<int>(v);
             return true;
         }, [](const ServerOptions& o) { return std::to_string(o.fleet.workers); }, "a whole number from 0 to 256"},
        {"--send-ms", "MS",
         "what a worker sends goes out at most this often: under load the messages for one player gather into one "
         "datagram; 0: each at once",
         [](const std::string& t, ServerOptions& o) {
             double ms = 0;
             if (!parseNumber(t, 0, 50, ms)) return false;
             // Typed in milliseconds, kept in seconds: 20 becomes 0.02. The printer multiplies
             // back so the help shows the unit the user types.
             o.host.sendIntervalSeconds = ms / 1000.0;
             return true;
         }, [](const ServerOptions& o) { return num(o.host.sendIntervalSeconds * 1000.0); }, "a number of milliseconds from 0 to 50"},
        {"--directory", "URL",
         "redis://HOST:PORT: share the lobby (rooms, names, random joins, friends) with the other servers using it",
         [](const std::string& t, ServerOptions& o) { return parseRedisUrl(t, o.fleet.redisHost, o.fleet.redisPort); },
         [](const ServerOptions&) { return std::string("none"); }, "redis://HOST:PORT"},
        {"--advertise", "HOST:PORT", "where clients of other servers reach this one",
         [](const std::string& t, ServerOptions& o) {
             // Tests the form only; nothing is looked up or contacted. The text is kept whole,
             // port included.
             if (!isServerAddress(t)) return false;
             o.fleet.advertise = t;
             return true;
         }, [](const ServerOptions&) { return std::string("none"); }, "HOST:PORT"},
        {"--directory-ttl", "SECONDS", "with --directory: a stopped server's rooms leave the lobby within this",
         [](const std::string& t, ServerOptions& o) { return parseNumber(t, 1, 300, o.fleet.directoryTtl); },
         [](const ServerOptions& o) { return num(o.fleet.directoryTtl); }, "a number of seconds from 1 to 300"},
        {"--log-lines", "N", "log lines a second at most (the count of lines left out follows)",
         seconds(&ServerOptions::core, 1, 100000, &C::logLinesPerSecond),
         [](const ServerOptions& o) { return num(o.core.logLinesPerSecond); }, "a number from 1 to 100000"},
    };
    return all;
}

} // namespace

// Accepts HOST:PORT by its form: no blanks or control characters, a host that is not empty and a
// port from 1 to 65535. "host:7000" splits at index 4 into "host" and 7000. The host itself is not
// examined further.
bool isServerAddress(const std::string& address) {
    if (address.empty() || address.size() > net::limits::MaxAddress) return false;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
    // refused as if they were control characters.
    for (char c : address)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    // Splits at the last colon, so a host that contains colons itself still gives the right port.
    auto colon = address.rfind(':');
    if (colon == std::string::npos || colon == 0) return false;
    long long port = 0;
    return parseWhole(address.substr(colon + 1), 1LL, 65535LL, port);
}

bool parseRedisUrl(const std::string& url, std::string& host, int& port) {
    const std::string scheme = "redis://";
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. It is case-sensitive.
    if (url.rfind(scheme, 0) != 0) return false;
    std::string rest = url.substr(scheme.size());
    // Drops one closing slash only; a second one is refused by the next check.
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    // isServerAddress would let a slash or an @ through in the host part, so paths and user names
    // are refused here.
    if (!isServerAddress(rest) || rest.find('/') != std::string::npos || rest.find('@') != std::string::npos) return false;
    auto colon = rest.rfind(':');
    long long p = 0;
    // The result can be ignored: isServerAddress has just parsed the same digits within the same
    // range.
    parseWhole(rest.substr(colon + 1), 1LL, 65535LL, p);
    host = rest.substr(0, colon);
    port = static_cast<int>(p);
    return true;
}

// Reads the arguments from left to right, so an option given twice keeps its last value. On Error
// or Help, `out` may already hold the values of earlier options; it is complete only when Run is
// returned.
ParseResult parseServerOptions(const std::vector<std::string>& args, ServerOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Ends the parsing at once, so mistakes further along are not reported, while one before
        // it already was. Where a value is expected, "--help" is taken as that value instead.
        if (a == "--help" || a == "-h") return ParseResult::Help;
        const Option* found = nullptr;
        // Names must match exactly: "--port=7000" is one unknown option, because the value has to
        // be an argument of its own.
        for (const Option& o : options())
            if (a == o.name) found = &o;
        if (!found) {
            error = "unknown option '" + a + "' (see --help)";
            return ParseResult::Error;
        }
        if (i + 1 >= args.size()) {
            error = a + " needs a value";
            return ParseResult::Error;
        }
        // Takes the next argument whatever it looks like, and moves `i` on so the loop does not
        // read it as an option. "--port --bind" therefore reports "--bind" as a bad port.
        const std::string& v = args[++i];
        if (!found->read(v, out)) {
            error = "bad value '" + v + "' for " + a + ": expected " + found->range;
            return ParseResult::Error;
        }
    }
    // Waits until all arguments are read, since the two options may come in either order. A Redis
    // host that is not empty is the sign that a directory was asked for.
    if (!out.fleet.redisHost.empty() && out.fleet.advertise.empty()) {
        error = "--directory needs --advertise HOST:PORT (where clients of other servers reach this one)";
        return ParseResult::Error;
    }
    return ParseResult::Run;
}

std::string serverHelp() {
    // Fresh options, so the brackets show the built-in defaults and not what this command line
    // set.
    ServerOptions defaults;
    std::string text =
        "usage: korvane-server [OPTION VALUE]...\n"
        "The room server on UDP. The first line on stdout is \"listening on ADDR:PORT\"; one log line per\n"
        "connect, join, leave and refusal goes to stderr (at a bounded rate). SIGINT and SIGTERM stop it.\n\n"
        "Options (default in brackets):\n";
    for (const Option& o : options()) {
        std::string head = std::string("  ") + o.name + " " + o.value;
        // Pads the help texts to column 30: "  --port N" has 10 characters and gets 20 spaces. The
        // size test comes first because the subtraction is unsigned and would wrap to a huge count
        // for a longer head, which gets one space instead.
        text += head + std::string(head.size() < 30 ? 30 - head.size() : 1, ' ') + o.help + " [" + o.shown(defaults) + "]\n";
    }
    return text;
}

} // namespace kv::server
