/*
 * Loads a server with many clients from one process and reports what was delivered and how fast.
 * runLoad deals sockets and clients out to worker threads, waits for the rooms to fill, opens a
 * timed window in which the clients send, lets the last messages arrive, then joins the threads
 * and adds up their results. A Worker belongs to its own thread until that join; while running,
 * the threads meet only in Shared, through atomics and a start time set beforehand. Messages and
 * stream writes carry their send time, from which the receiving client works out the latency.
 */
#include "app/Load.h"

#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/Numbers.h"
#include "engine/net/EnetClientHost.h"
#include "engine/net/RoomSession.h"

namespace kv::app {

namespace {

using Clock = std::chrono::steady_clock;

// A steady clock does not jump when the system time is set. Its zero point is arbitrary, so only
// differences between readings mean anything.
double seconds() { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); }

// These defaults hold for whatever the command line leaves out; parse has no option for sourceNet.
struct LoadOptions {
    std::string server = "127.0.0.1:7777";
    int clients = 64;
    int roomSize = 8;
    double rate = 10;      // reliable messages a second per client
    double streamHz = 20;  // stream writes a second per client
    double seconds = 20;   // measured time, after every client is in its room
    int threads = 0;       // 0: up to 8, half the cores
    int perAddress = 4;    // clients per source address
    std::string sourceNet = "127.10";  // source addresses 127.10.X.Y (loopback servers only)
    bool json = false;
};

const char* kLoadUsage =
    "usage: korvane load [--server HOST:PORT] [--clients N] [--room-size N] [--rate MSG_PER_S]\n"
    "                    [--stream-hz HZ] [--seconds S] [--threads N] [--per-address N] [--json]\n"
    "Connects N clients, fills rooms of --room-size, then for --seconds has every client send\n"
    "--rate reliable messages a second to its room and write its stream --stream-hz times a second.\n"
    "Reports sent, delivered, missing and duplicated messages, their latency (p50/p99/max),\n"
    "connection failures and the server's answer times (join and ping).\n";

// Latencies in 10 us steps up to 10 s; later ones in the last step.
struct Histogram {
    static constexpr std::size_t Steps = 1'000'000;
    std::vector<std::uint32_t> counts = std::vector<std::uint32_t>(Steps, 0);
    std::uint64_t n = 0;
    double maxMs = 0;
    // A value of 12.345 ms lands in step 1234. The negated test catches NaN as well as negative
    // values, and maxMs stays exact even for a value that falls in the capped last step.
    void add(double ms) {
        if (!(ms >= 0)) ms = 0;
        std::size_t i = std::min<std::size_t>(Steps - 1, static_cast<std::size_t>(ms * 100.0));
        ++counts[i];
        ++n;
        maxMs = std::max(maxMs, ms);
    }
    // All histograms have the same steps, so adding them step by step gives the same counts as one
    // histogram fed with everything.
    void merge(const Histogram& o) {
        for (std::size_t i = 0; i < Steps; ++i) counts[i] += o.counts[i];
        n += o.n;
        maxMs = std::max(maxMs, o.maxMs);
    }
    // Walks up to the step that holds the wanted rank and returns that step's middle. With 150
    // values, q = 0.99 asks for rank 149 (148.5 rounded up); if that falls in step 1234 the answer
    // is 12.345 ms. An empty histogram gives 0.
    double quantile(double q) const {
        if (n == 0) return 0;
        std::uint64_t want = static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(n))), seen = 0;
        for (std::size_t i = 0; i < Steps; ++i) {
            seen += counts[i];
            if (seen >= want && counts[i]) return (static_cast<double>(i) + 0.5) / 100.0;
        }
        return maxMs;
    }
};

// A client lost before it is in a room counts under connectFailures, one lost afterwards under
// dropped. The sender adds to expected and the receivers to delivered, so the two can only be
// compared once all threads are summed.
struct Totals {
    std::uint64_t sent = 0, expected = 0, delivered = 0, duplicated = 0, streamSent = 0, streamGot = 0;
    int connectFailures = 0, dropped = 0, joined = 0;
};

// The flags only ever go from false to true: a failed client is not connected again. Index starts
// at 1 and travels in the client's messages, where receivers use it to find the sender's place in
// the room.
struct Client {
    int index = 0, room = 0;
    std::size_t group = 0;  // its socket, in its thread's list
    std::unique_ptr<net::RoomSession> session;
    bool joinAsked = false, inRoom = false, failed = false;
    // Zero in nextSend means the sending times have not been chosen yet; the first measured round
    // sets them.
    double connectAt = 0, joinAskedAt = 0, nextSend = 0, nextStream = 0, nextPing = 0, lastService = 0;
    std::int32_t seq = 0;
    std::vector<std::int32_t> lastSeq;  // highest seq seen from each player of the room, by place
};

// What the threads share: the phase and the counters the progress line shows.
struct Shared {
    // Needs no atomic because it is written before the first thread starts and not changed
    // afterwards.
    double start = 0;
    // 1e300 lies beyond any clock reading, so no thread measures until the main thread sets the
    // real times.
    std::atomic<double> measureFrom{1e300}, measureUntil{1e300};
    std::atomic<bool> stop{false};
    std::atomic<int> joined{0}, failed{0};
    std::atomic<std::uint64_t> sent{0}, delivered{0};
};

// Clients of one source address share one socket: the thread reads and writes it once a
// round for all of them.
struct Group {
    std::string address;
    net::EnetClientHost host;
    bool open = false;
    double lastService = 0;
};

struct Worker {
    std::vector<Client> clients;
    std::vector<std::unique_ptr<Group>> groups;
    Totals totals;
    Histogram latency, stream, joinMs, pingMs;
    // Datagrams of this thread's sockets over the measured time.
    std::uint64_t datagramsSent = 0, datagramsReceived = 0;
};

// ENet's resends, pings and timeouts run at least this often on a quiet socket.
constexpr double QuietServiceSeconds = 0.01;
// A session with nothing new and nothing to send is still serviced this often (its own acks,
// keep-alives and timeouts).
constexpr double IdleSessionSeconds = 0.02;

std::int32_t microsSince(double start) { return static_cast<std::int32_t>((seconds() - start) * 1e6); }

void runWorker(Worker& w, const LoadOptions& o, Shared& sh, const std::string& runId) {
    std::vector<net::SessionEvent> events;
    std::vector<pollfd> fds(w.groups.size());
    // The index here is also the number handed to transport() for the client, which lets ready()
    // mark entries directly.
    std::vector<char> news(w.clients.size(), 0);  // by client: its transport got something this round
    auto datagrams = [&w](bool sent) {
        std::uint64_t n = 0;
        for (auto& g : w.groups) n += sent ? g->host.datagramsSent() : g->host.datagramsReceived();
        return n;
    };
    // One-way flags, so the datagram counters are read once when the window opens and once when it
    // closes.
    bool measured = false, counted = false;
    while (!sh.stop.load()) {
        double now = seconds();
        bool measuring = now >= sh.measureFrom.load() && now < sh.measureUntil.load();
        if (measuring && !measured) {
            measured = true;
            // Holds the starting totals for now; the branch below turns them into differences.
            // With 1000 at the start and 6000 at the end, 5000 remains.
            w.datagramsSent = datagrams(true), w.datagramsReceived = datagrams(false);
        } else if (measured && !measuring && !counted) {
            counted = true;
            w.datagramsSent = datagrams(true) - w.datagramsSent, w.datagramsReceived = datagrams(false) - w.datagramsReceived;
        }
        // Each socket with something to read, or quiet for a while, is served once.
        for (std::size_t g = 0; g < w.groups.size(); ++g) fds[g] = {w.groups[g]->host.socket(), POLLIN, 0};
        ::poll(fds.data(), fds.size(), 0);
        // The poll above has a zero timeout and only asks which sockets have data; the pause comes
        // from the sleep at the end of the round.
        for (std::size_t g = 0; g < w.groups.size(); ++g) {
            Group& group = *w.groups[g];
            if (!group.open || (!(fds[g].revents & POLLIN) && now - group.lastService < QuietServiceSeconds)) continue;
            group.host.service();
            group.lastService = now;
            for (std::uint32_t k : group.host.ready()) news[k] = 1;
        }
        for (std::size_t k = 0; k < w.clients.size(); ++k) {
            Client& c = w.clients[k];
            if (c.failed) continue;
            // A player in its room with nothing new, nothing due and serviced a moment ago waits.
            const bool due = news[k] || !c.inRoom || now - c.lastService >= IdleSessionSeconds ||
                             (measuring && (now >= c.nextSend || now >= c.nextStream)) || now >= c.nextPing;
            // Cleared before the client is handled, so the mark stands for one round only.
            news[k] = 0;
            if (!due) continue;
            c.lastService = now;
            Group& group = *w.groups[c.group];
            if (!c.session) {
                if (now < c.connectAt) continue;
                std::string error;
                // The first client whose turn comes opens the socket for its whole group. If that
                // fails, open stays false and the group's next client tries again.
                if (!group.open && !(group.open = group.host.open(group.address, static_cast<std::size_t>(2 * o.perAddress), &error))) {
                    Log::error("korvane load: " + error);
                }
                // k is this client's place in the thread's list, the number ready() reports back.
                c.session = std::make_unique<net::RoomSession>(group.host.transport(3.0, 5.0, static_cast<std::uint32_t>(k)));
                c.session->setNickname("load" + std::to_string(c.index));
                if (!group.open || !c.session->connect(o.server)) {
                    c.failed = true;
                    ++w.totals.connectFailures;
                    ++sh.failed;
                    continue;
                }
            }
            net::RoomSession& s = *c.session;
            s.service();
            events.clear();
            s.poll(events);
            for (net::SessionEvent& e : events) {
                // joinAsked keeps a further Connected event from asking for a room twice.
                if (std::holds_alternative<net::ev::Connected>(e) && !c.joinAsked) {
                    net::RoomOptions ro;
                    ro.maxPlayers = o.roomSize;
                    c.joinAsked = true;
                    c.joinAskedAt = seconds();
                    // The run's random number in the name makes it unlikely that two runs on one
                    // server end up in the same rooms.
                    s.joinOrCreate("load-" + runId + "-" + std::to_string(c.room), ro);
                } else if (std::holds_alternative<net::ev::JoinedRoom>(e)) {
                    c.inRoom = true;
                    w.joinMs.add((seconds() - c.joinAskedAt) * 1000.0);
                    ++w.totals.joined;
                    ++sh.joined;
                } else if (auto* m = std::get_if<net::ev::MessageReceived>(&e)) {
                    // Anything that is not this tool's own three-part message is left out of the
                    // counts.
                    if (m->name != "load" || m->args.size() != 3) continue;
                    const std::int32_t* from = m->args[0].get<std::int32_t>();
                    const std::int32_t* seq = m->args[1].get<std::int32_t>();
                    const std::int32_t* at = m->args[2].get<std::int32_t>();
                    if (!from || !seq || !at) continue;
                    // Its room's players are clients room * size + 1 ... (room + 1) * size.
                    const std::int64_t place = static_cast<std::int64_t>(*from) - 1 - static_cast<std::int64_t>(c.room) * o.roomSize;
                    // With rooms of 8, room 2 holds clients 17 to 24, so sender 19 has place 19 -
                    // 1 - 16 = 2. A sender outside the room would index past lastSeq and is
                    // skipped.
                    if (place < 0 || place >= o.roomSize) continue;
                    // Zero can stand for nothing seen because senders number their messages from
                    // 1.
                    if (c.lastSeq.empty()) c.lastSeq.assign(static_cast<std::size_t>(o.roomSize), 0);
                    std::int32_t& last = c.lastSeq[static_cast<std::size_t>(place)];
                    // Only the highest number per sender is kept, so this relies on one sender's
                    // messages arriving in order: a number at or below it counts as a duplicate.
                    if (*seq <= last) {
                        ++w.totals.duplicated;
                        continue;
                    }
                    last = *seq;
                    ++w.totals.delivered;
                    ++sh.delivered;
                    // Sender and receiver are in the same process and measure from the same start,
                    // so no clocks need matching. A message stamped 2,000,000 and read at
                    // 2,012,500 took 12.5 ms.
                    w.latency.add((microsSince(sh.start) - *at) / 1000.0);
                } else if (auto* st = std::get_if<net::ev::StreamData>(&e)) {
                    if (st->data.size() != 4) continue;
                    std::int32_t at = 0;
                    // Lowest byte first, the order in which the stream write below packs it.
                    for (int i = 0; i < 4; ++i) at |= static_cast<std::int32_t>(st->data[i]) << (8 * i);
                    ++w.totals.streamGot;
                    w.stream.add((microsSince(sh.start) - at) / 1000.0);
                } else if (auto* p = std::get_if<net::ev::Pong>(&e)) {
                    // An answer that arrives after the window has closed is not counted.
                    if (measuring) w.pingMs.add(p->roundTripMs);
                } else if (std::holds_alternative<net::ev::Disconnected>(e) ||
                           std::holds_alternative<net::ev::JoinFailed>(e)) {
                    // A client may report both a failed join and a disconnect; only the first is
                    // counted.
                    if (!c.failed) {
                        c.failed = true;
                        if (c.inRoom) ++w.totals.dropped;
                        else ++w.totals.connectFailures;
                        ++sh.failed;
                    }
                }
            }
            // Sending stops here outside the window, while the event loop above keeps receiving.
            // That is what lets the drain after the window collect late messages.
            if (c.failed || !c.inRoom || !s.inRoom() || !measuring) continue;
            if (c.nextSend == 0) {
                // Spread over the first interval, so clients do not send in lock step.
                double phase = static_cast<double>(c.index % 97) / 97.0;
                // Client 48 at 10 messages a second starts 48/97 of 100 ms, about 49 ms, into the
                // window. A rate of 0 would divide by zero, hence the test.
                c.nextSend = now + (o.rate > 0 ? phase / o.rate : 0);
                c.nextStream = now + (o.streamHz > 0 ? phase / o.streamHz : 0);
            }
            if (now >= c.nextSend && o.rate > 0) {
                // The next time follows from the last due time and not from now, so a slow round
                // does not lower the rate. After a long stall at most half a second is made up,
                // five messages at 10 a second, one per round.
                c.nextSend = std::max(c.nextSend + 1.0 / o.rate, now - 0.5);
                // The number goes up even if the send is refused. Receivers need it only to rise,
                // and expected grows only for a send that was accepted.
                ++c.seq;
                if (s.sendMessage(0, "load", net::Target::Others, {net::Arg(c.index), net::Arg(c.seq), net::Arg(microsSince(sh.start))})) {
                    ++w.totals.sent;
                    // Everyone in the room but the sender should get it: 7 deliveries in a full
                    // room of 8.
                    w.totals.expected += s.room()->players.size() - 1;
                    ++sh.sent;
                }
            }
            if (now >= c.nextStream && o.streamHz > 0) {
                c.nextStream = std::max(c.nextStream + 1.0 / o.streamHz, now - 0.5);
                std::int32_t at = microsSince(sh.start);
                net::Bytes b(4);
                for (int i = 0; i < 4; ++i) b[i] = static_cast<std::uint8_t>(at >> (8 * i));
                if (s.writeStream(1, b)) ++w.totals.streamSent;
            }
            if (now >= c.nextPing) {
                // Counted from now, so pings that were late are not made up for.
                c.nextPing = now + 1.0;
                s.ping();
            }
        }
        // What the round queued goes out: one datagram per connection for all of it.
        for (auto& g : w.groups)
            if (g->host.hasQueued()) g->host.flush();
        // Caps the loop at about a thousand rounds a second. Data that arrives during the sleep
        // waits for the next round, and that wait is part of the measured latencies.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Without a closing reading the fields are not a difference but at most the starting totals,
    // so they are reported as 0.
    if (!counted) w.datagramsSent = w.datagramsReceived = 0;
    // Sessions go before the final flush, so anything their closing queues is still sent.
    for (Client& c : w.clients) c.session.reset();
    for (auto& g : w.groups) g->host.flush();
}

// Every option but --json takes the next argument as its value. The first error ends the parsing
// with a message in error.
bool parse(const std::vector<std::string>& args, LoadOptions& o, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--json") {
            o.json = true;
            continue;
        }
        if (i + 1 >= args.size()) {
            // Reached by a last argument with nothing after it: an option lacks its value, any
            // other word is unknown.
            error = a.rfind("--", 0) == 0 ? a + " needs a value" : "unknown argument '" + a + "'";
            return false;
        }
        const std::string& v = args[++i];
        long long n = 0;
        double d = 0;
        bool ok = true;
        // The value is stored even when the check fails, but parse then returns false and runLoad
        // stops before using it.
        if (a == "--server") o.server = v, ok = !v.empty() && v.find(':') != std::string::npos;
        else if (a == "--clients") ok = parseWhole(v, 1LL, 100000LL, n), o.clients = static_cast<int>(n);
        else if (a == "--room-size") ok = parseWhole(v, 2LL, 64LL, n), o.roomSize = static_cast<int>(n);
        else if (a == "--threads") ok = parseWhole(v, 0LL, 64LL, n), o.threads = static_cast<int>(n);
        else if (a == "--per-address") ok = parseWhole(v, 1LL, 4000LL, n), o.perAddress = static_cast<int>(n);
        else if (a == "--rate") ok = parseNumber(v, 0, 1000, d), o.rate = d;
        else if (a == "--stream-hz") ok = parseNumber(v, 0, 120, d), o.streamHz = d;
        else if (a == "--seconds") ok = parseNumber(v, 1, 3600, d), o.seconds = d;
        else {
            error = "unknown option '" + a + "'";
            return false;
        }
        if (!ok) {
            error = "bad value '" + v + "' for " + a;
            return false;
        }
    }
    return true;
}

} // namespace

// Returns 0 after a run or the usage text, 1 if no client ever got into a room, and 2 for bad
// arguments.
int runLoad(const std::vector<std::string>& args, std::ostream& out) {
    LoadOptions o;
    std::string error;
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        out << kLoadUsage;
        return 0;
    }
    if (!parse(args, o, error)) {
        std::fprintf(stderr, "korvane load: %s\n", error.c_str());
        return 2;
    }
    // One socket per client.
    rlimit lim{};
    // A process may raise its soft limit up to the hard one without special rights. If that fails,
    // the run goes on with the limit it has.
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0 && lim.rlim_cur < lim.rlim_max) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
    Log::setEchoToStderr(false);
    // hardware_concurrency may return 0 when the count is unknown; the clamp then gives 1 thread.
    // Six cores give 3, thirty-two give 8.
    int threads = o.threads > 0 ? o.threads
                                : std::clamp(static_cast<int>(std::thread::hardware_concurrency()) / 2, 1, 8);
    threads = std::min(threads, o.clients);
    std::string runId = std::to_string(std::random_device{}() % 100000);

    Shared sh;
    sh.start = seconds();
    // Sized and filled completely before the threads start: they hold references to its elements,
    // which growing the vector would break.
    std::vector<Worker> workers(static_cast<std::size_t>(threads));
    // One socket (and source address) per --per-address clients. A room's players are on
    // different sockets, as real players are: the server cannot tell the tool's rooms apart
    // from rooms of players who each came on their own.
    const int groups = (o.clients + o.perAddress - 1) / o.perAddress;
    // The group count is rounded up, so 10 clients at 4 per address need 3 groups.
    for (int g = 0; g < groups; ++g) {
        auto group = std::make_unique<Group>();
        // The last part runs from 1 to 250: group 249 ends in 0.250 and group 250 in 1.1.
        group->address = o.sourceNet + "." + std::to_string(g / 250) + "." + std::to_string(g % 250 + 1);
        workers[static_cast<std::size_t>(g % threads)].groups.push_back(std::move(group));
    }
    // Connections are spread over a ramp so the server is not asked for all at once.
    double ramp = std::max(0.5, o.clients / 1000.0);
    // The ramp lasts half a second up to 500 clients and a millisecond per client beyond that.
    for (int i = 0; i < o.clients; ++i) {
        Client c;
        c.index = i + 1;
        // Rooms fill in order and the last may stay short: 10 clients in rooms of 8 make one of 8
        // and one of 2.
        c.room = i / o.roomSize;
        // Must mirror how the groups were dealt out above. With 16 groups and 8 threads, i = 29
        // belongs to group 13, which is entry 1 in the list of thread 5.
        c.group = static_cast<std::size_t>((i % groups) / threads);
        c.connectAt = sh.start + ramp * i / o.clients;
        workers[static_cast<std::size_t>((i % groups) % threads)].clients.push_back(std::move(c));
    }
    std::vector<std::thread> pool;
    // The lambdas capture locals of this function by reference, so the threads have to be joined
    // before it returns.
    for (Worker& w : workers) pool.emplace_back([&w, &o, &sh, &runId] { runWorker(w, o, sh, runId); });

    // Everyone in (or failed, or a deadline), then the measured run.
    double joinDeadline = sh.start + ramp + 20.0 + o.clients / 200.0;
    double lastLine = seconds();
    std::uint64_t lastSent = 0, lastDelivered = 0;
    // Called every 50 ms but prints at most once a second, with rates taken over the time since
    // the previous line.
    auto progress = [&](const char* phase) {
        double now = seconds();
        if (now - lastLine < 1.0) return;
        std::uint64_t s = sh.sent.load(), d = sh.delivered.load();
        std::fprintf(stderr, "[%5.1fs] %s: %d/%d in rooms, %d failed, sent %.0f/s, delivered %.0f/s\n", now - sh.start,
                     phase, sh.joined.load(), o.clients, sh.failed.load(), (s - lastSent) / (now - lastLine),
                     (d - lastDelivered) / (now - lastLine));
        lastSent = s, lastDelivered = d, lastLine = now;
    };
    // Gives up at the deadline, 20.82 s after the start for 64 clients, so a silent server cannot
    // hold the run up for ever.
    while (sh.joined.load() + sh.failed.load() < o.clients && seconds() < joinDeadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        progress("joining");
    }
    double from = seconds() + 0.5;  // the last joiners' replays are done by then
    // The start lies half a second ahead and is stored before the end, so a thread that reads
    // between the two stores does not begin measuring early.
    sh.measureFrom = from;
    sh.measureUntil = from + o.seconds;
    // This process's processor time over the measured time: what the tool itself costs.
    auto cpuSeconds = [] {
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        // User and system time of all the process's threads together.
        return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    };
    std::this_thread::sleep_until(Clock::time_point(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(from))));
    const double cpuFrom = cpuSeconds();
    while (seconds() < from + o.seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        progress("running");
    }
    // The loop looks at the clock only every 50 ms, so the real length can be a little over the
    // one asked for and is used for the processor figures.
    const double cpuUsed = cpuSeconds() - cpuFrom, measuredFor = seconds() - from;
    // What was sent last may still be on its way.
    double drainUntil = seconds() + 2.0;
    while (seconds() < drainUntil) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        progress("draining");
    }
    sh.stop = true;
    // After the join the workers' plain fields can be read without locks.
    for (std::thread& t : pool) t.join();

    Totals t;
    Histogram latency, stream, joinMs, pingMs;
    std::uint64_t datagramsSent = 0, datagramsReceived = 0;
    for (Worker& w : workers) {
        datagramsSent += w.datagramsSent, datagramsReceived += w.datagramsReceived;
        t.sent += w.totals.sent, t.expected += w.totals.expected, t.delivered += w.totals.delivered;
        t.duplicated += w.totals.duplicated, t.streamSent += w.totals.streamSent, t.streamGot += w.totals.streamGot;
        t.connectFailures += w.totals.connectFailures, t.dropped += w.totals.dropped, t.joined += w.totals.joined;
        // Percentiles of separate threads cannot be averaged, so the histograms are merged first
        // and the quantiles taken from the sum.
        latency.merge(w.latency), stream.merge(w.stream), joinMs.merge(w.joinMs), pingMs.merge(w.pingMs);
    }
    // The counts are unsigned, so the subtraction would wrap if more was delivered than expected,
    // as when a player joins just after the sender counted the room.
    std::uint64_t missing = t.expected > t.delivered ? t.expected - t.delivered : 0;
    // The datagrams that reached the tool's clients for each message and stream write they got.
    const double cpuMs = 1000.0 * cpuUsed / std::max(1e-9, measuredFor) / o.clients;
    // A value below 1 means datagrams carried several deliveries: 12,000 datagrams for 48,000
    // deliveries give 0.25.
    const double perDelivery =
        t.delivered + t.streamGot > 0 ? static_cast<double>(datagramsReceived) / static_cast<double>(t.delivered + t.streamGot) : 0;
    char buf[2048];
    // One line with fixed keys. measured_from and measured_until are steady clock seconds, not a
    // time of day.
    if (o.json) {
        std::snprintf(buf, sizeof buf,
                      "{\"clients\":%d,\"joined\":%d,\"connection_failures\":%d,\"dropped\":%d,\"sent\":%llu,"
                      "\"expected\":%llu,\"delivered\":%llu,\"missing\":%llu,\"duplicated\":%llu,\"p50_ms\":%.2f,"
                      "\"p99_ms\":%.2f,\"max_ms\":%.2f,\"stream_sent\":%llu,\"stream_received\":%llu,"
                      "\"stream_p99_ms\":%.2f,\"join_p50_ms\":%.2f,\"join_p99_ms\":%.2f,\"ping_p50_ms\":%.2f,"
                      "\"ping_p99_ms\":%.2f,\"datagrams_sent\":%llu,\"datagrams_received\":%llu,"
                      "\"datagrams_per_delivery\":%.3f,\"measured_from\":%.3f,\"measured_until\":%.3f,"
                      "\"cpu_ms_per_client_second\":%.3f}\n",
                      o.clients, t.joined, t.connectFailures, t.dropped, (unsigned long long)t.sent,
                      (unsigned long long)t.expected, (unsigned long long)t.delivered, (unsigned long long)missing,
                      (unsigned long long)t.duplicated, latency.quantile(0.5), latency.quantile(0.99), latency.maxMs,
                      (unsigned long long)t.streamSent, (unsigned long long)t.streamGot, stream.quantile(0.99),
                      joinMs.quantile(0.5), joinMs.quantile(0.99), pingMs.quantile(0.5), pingMs.quantile(0.99),
                      (unsigned long long)datagramsSent, (unsigned long long)datagramsReceived, perDelivery, from,
                      from + measuredFor, cpuMs);
    } else {
        std::snprintf(buf, sizeof buf,
                      "clients              %d (%d in rooms of %d, %d connection failures, %d dropped later)\n"
                      "messages sent        %llu (%.0f a second)\n"
                      "expected deliveries  %llu\n"
                      "delivered            %llu\n"
                      "missing              %llu\n"
                      "duplicated           %llu\n"
                      "latency ms           p50 %.2f  p99 %.2f  max %.2f\n"
                      "stream               %llu written, %llu received (unreliable), p99 %.2f ms\n"
                      "server answers ms    join p50 %.2f p99 %.2f; ping round trip p50 %.0f p99 %.0f\n"
                      "datagrams            %llu sent, %llu received while measured (%.3f per delivery)\n"
                      "load tool's cpu      %.3f ms per client-second (%.2f cores)\n",
                      o.clients, t.joined, o.roomSize, t.connectFailures, t.dropped, (unsigned long long)t.sent,
                      t.sent / o.seconds, (unsigned long long)t.expected, (unsigned long long)t.delivered,
                      (unsigned long long)missing, (unsigned long long)t.duplicated, latency.quantile(0.5),
                      latency.quantile(0.99), latency.maxMs, (unsigned long long)t.streamSent,
                      (unsigned long long)t.streamGot, stream.quantile(0.99), joinMs.quantile(0.5), joinMs.quantile(0.99),
                      pingMs.quantile(0.5), pingMs.quantile(0.99), (unsigned long long)datagramsSent,
                      (unsigned long long)datagramsReceived, perDelivery, cpuMs, cpuUsed / std::max(1e-9, measuredFor));
    }
    out << buf;
    return t.joined == 0 ? 1 : 0;
}

} // namespace kv::app
