// Capacity of the room server with one worker and with one worker per core, measured with the
// real programs: korvane-server (--workers W) and `korvane load` as child processes on
// loopback, rooms of 8 at 10 messages a second plus a 20 Hz stream. For each W the client
// count grows (doubling, then halving the gap) and the largest count with every message
// delivered, no connection lost and p99 < 20 ms is kept. The curve (clients against p99) is
// written as a table (fleet_curve.md) and a plot (fleet_curve.png) beside this program.
//
// FLEET_BENCH_SECONDS (default 10) sets each measured run; FLEET_BENCH_MAX (default 16000)
// the largest count tried; FLEET_BENCH_START (default 400) the first; FLEET_BENCH_WORKERS
// (default "1,C" for C cores) the worker counts measured; FLEET_BENCH_LOAD_THREADS the load
// generator's threads (default: its own); FLEET_BENCH_SEND_MS the server's --send-ms (default:
// its own). The load average of the machine is printed with
// every run: the load generator and the server share it.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#include <stb/stb_easy_font.h>

namespace {

// Seconds on the steady clock, which never jumps back, so deadlines and sample times built on it
// hold even if the wall clock is set.
double now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// A child whose stdout we read; stderr goes to /dev/null. Ended by its pid.
struct Child {
    pid_t pid = -1;
    int fd = -1;
    explicit Child(const std::vector<std::string>& argv) {
        int out[2];
        // If the pipe fails, pid and fd both stay -1 and the destructor has nothing to end or
        // close.
        if (pipe(out) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            // execv needs an array of char pointers closed by a null, and does no PATH search, so
            // the first argument has to be a path. The pointers borrow from argv, which outlives
            // the call.
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            // Reached only when execv fails. _exit skips the exit handlers and stdio buffers
            // copied from the parent, and the closed pipe then shows up in line() as end of
            // output.
            _exit(127);
        }
        // The parent has to drop its own write end, or read() would never report end of output
        // after the child exits.
        close(out[1]);
        fd = out[0];
    }
    // The next line within `seconds` (empty on timeout or end).
    std::string line(double seconds) {
        std::string s;
        double end = now() + seconds;
        // Non-blocking reads let the loop look at its deadline even while the child is silent.
        fcntl(fd, F_SETFL, O_NONBLOCK);
        while (now() < end) {
            char c;
            // One byte at a time, so nothing past the newline is taken from the pipe and a later
            // call starts at the next line.
            ssize_t n = read(fd, &c, 1);
            if (n == 1) {
                if (c == '\n') return s;
                s += c;
            } else if (n == 0) {
                // At end of output, as at the deadline below, whatever was read so far is
                // returned, so a last line without a newline still arrives.
                return s;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        }
        return s;
    }
    ~Child() {
        // The test matters: kill() with -1 would signal every process this user may signal.
        if (pid > 0) {
            // SIGTERM first, with up to 5 seconds polled in 20 ms steps for an orderly exit;
            // SIGKILL follows for a child that is still running.
            kill(pid, SIGTERM);
            double end = now() + 5;
            while (now() < end && waitpid(pid, nullptr, WNOHANG) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fd >= 0) close(fd);
    }
};

// Reads a number by text search, not by parsing: the first occurrence of the quoted key wins and
// no space may stand before the colon. The 3 covers two quotes and the colon, so for "p99_ms" the
// number starts 9 characters after the match. A missing key gives -1, which measure() relies on to
// fail a run.
double field(const std::string& json, const std::string& key) {
    auto at = json.find("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::atof(json.c_str() + at + key.size() + 3);
}

struct Point {
    int clients = 0;
    // missingShare is a fraction from 0 to 1; it is multiplied by 100 only when printed.
    double p99 = 0, missingShare = 0, load = 0;
    double serverMs = 0, loadMs = 0;  // processor time per client-second while measured
    // False by default, so a run that returns early counts as a failed one.
    bool pass = false;
};

// A process's processor time (all threads), in seconds; < 0 when it cannot be read.
double cpuOf(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // The program name stands in parentheses and may itself hold spaces or parentheses, so the
    // split starts after the last closing one.
    auto close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::vector<std::string> fields;
    std::string field;
    for (char ch : text.substr(close + 2)) {
        if (ch == ' ') fields.push_back(field), field.clear();
        else field += ch;
    }
    // The name and the pid before it are cut off, so fields[0] is the 3rd field of the line and
    // the 14th and 15th are at indexes 11 and 12. With 100 ticks a second, 250 + 50 ticks give 3.0
    // seconds.
    if (fields.size() < 13) return -1;
    // utime and stime are the 14th and 15th fields of the line (11th and 12th after the name).
    return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// Ordered by worker count, which gives the table, the legend and the printed summary their order.
std::map<int, std::vector<Point>> g_curves;  // workers -> runs in the order made
std::map<int, int> g_capacity;               // workers -> largest passing count

// An empty variable counts as unset; text that is not a number gives 0, not the fallback.
double envNumber(const char* name, double fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

// One run with a fresh server and a fresh load tool, so no state carries over between client
// counts. The load tool is declared after the server and is therefore ended first.
Point measure(int workers, int clients) {
    Point p;
    p.clients = clients;
    // Port 0 lets the system pick a free port; the real one is taken from the end of the server's
    // first line.
    std::vector<std::string> serverArgs = {KORVANE_SERVER_PATH, "--port", "0", "--workers", std::to_string(workers),
                                           "--log-lines", "1", "--max-connections", "65536"};
    if (const char* ms = std::getenv("FLEET_BENCH_SEND_MS"); ms && *ms) serverArgs.insert(serverArgs.end(), {"--send-ms", ms});
    Child server(serverArgs);
    std::string first = server.line(10);
    auto colon = first.rfind(':');
    // No colon means that no usable first line came within 10 seconds, for example because the
    // program could not be started. The run is then returned as failed.
    if (colon == std::string::npos) return p;
    std::string address = "127.0.0.1:" + first.substr(colon + 1);
    Child load({KORVANE_PATH, "load", "--server", address, "--clients", std::to_string(clients), "--room-size", "8",
                "--rate", "10", "--stream-hz", "20", "--seconds", std::to_string(envNumber("FLEET_BENCH_SECONDS", 10)),
                "--threads", std::to_string(static_cast<int>(envNumber("FLEET_BENCH_LOAD_THREADS", 0))), "--json"});
    // The server's processor time, sampled while the load runs (read against its measured time).
    std::vector<std::pair<double, double>> samples;
    std::atomic<bool> done{false};
    // The sampler alone writes to samples until it is joined, and they are read only afterwards,
    // so they need no lock.
    std::thread sampler([&] {
        while (!done.load()) {
            samples.emplace_back(now(), cpuOf(server.pid));
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    // Waits up to 600 seconds for the one line of results; an empty line makes every field below
    // -1.
    std::string json = load.line(600);
    done = true;
    sampler.join();
    // Takes the first sample at or after t, so it is late by about one 50 ms step at most while
    // sampling keeps pace; past the last sample it uses that one.
    auto cpuAt = [&](double t) {
        for (const auto& [at, cpu] : samples)
            if (at >= t) return cpu;
        return samples.empty() ? -1.0 : samples.back().second;
    };
    // These times are compared with the samples, so they have to be seconds on the same clock as
    // now().
    double from = field(json, "measured_from"), until = field(json, "measured_until");
    // Example: processor time rising from 2 to 12 seconds over a 10 second window with 400 clients
    // gives 1000 * 10 / 10 / 400 = 2.5 ms per client-second.
    if (until > from && from > 0) p.serverMs = 1000.0 * (cpuAt(until) - cpuAt(from)) / (until - from) / clients;
    p.loadMs = field(json, "cpu_ms_per_client_second");
    double expected = field(json, "expected"), missing = field(json, "missing");
    p.p99 = field(json, "p99_ms");
    p.missingShare = expected > 0 ? missing / expected : 1;
    // An absent field reads as -1 and so fails its comparison with 0 or with the client count; p99
    // needs its own lower bound, since -1 is below 20.
    p.pass = !json.empty() && missing == 0 && field(json, "connection_failures") == 0 && field(json, "dropped") == 0 &&
             field(json, "joined") == clients && p.p99 >= 0 && p.p99 < 20.0;
    double average[3] = {0, 0, 0};
    getloadavg(average, 3);
    p.load = average[0];
    std::fprintf(stderr,
                 "  workers %d, %d clients: p99 %.2f ms, missing %.4f%%, %s (load average %.2f; cpu ms per client-second: "
                 "server %.3f, load tool %.3f)\n",
                 workers, clients, p.p99, 100 * p.missingShare, p.pass ? "ok" : "over", average[0], p.serverMs, p.loadMs);
    return p;
}

// Searches for the capacity of one worker count in a single iteration. Throughout, good is the
// largest count that passed (0 if none did) and bad the smallest that failed (0 if none did).
void BM_FleetCapacity(benchmark::State& state) {
    int workers = static_cast<int>(state.range(0));
    int limit = static_cast<int>(envNumber("FLEET_BENCH_MAX", 16000));
    for (auto _ : state) {
        std::vector<Point>& curve = g_curves[workers];
        int good = 0, bad = 0;
        // With the defaults this tries 400, 800, 1600, 3200, 6400 and 12800; the next doubling is
        // past 16000. If all pass, bad stays 0, the halving is skipped and 12800 is the result.
        for (int n = static_cast<int>(envNumber("FLEET_BENCH_START", 400)); n <= limit; n *= 2) {
            Point p = measure(workers, n);
            curve.push_back(p);
            if (!p.pass) {
                bad = n;
                break;
            }
            good = n;
        }
        // Three halvings of the gap, in whole rooms.
        for (int i = 0; bad && i < 3 && bad - good > 80; ++i) {
            // Dividing and multiplying by 8 rounds down to full rooms. If 400 and then 200 fail,
            // the middle of 0 and 200 is 100, which becomes 96. The loop also ends early once the
            // gap is 80 clients or less.
            int mid = (good + bad) / 2 / 8 * 8;
            Point p = measure(workers, mid);
            curve.push_back(p);
            (p.pass ? good : bad) = mid;
        }
        g_capacity[workers] = good;
        state.counters["clients"] = good;
    }
}

// ---- the plot ---------------------------------------------------------------------------------

struct Canvas {
    int w, h;
    std::vector<unsigned char> px;
    // Three bytes per pixel, rows from the top without padding, all white at first.
    Canvas(int width, int height) : w(width), h(height), px(static_cast<std::size_t>(width * height * 3), 255) {}
    void dot(int x, int y, const unsigned char* c) {
        // Clipping happens here, so the shapes built on dot() may reach past the edges.
        if (x < 0 || y < 0 || x >= w || y >= h) return;
        std::memcpy(&px[static_cast<std::size_t>((y * w + x) * 3)], c, 3);
    }
    void rect(int x0, int y0, int x1, int y1, const unsigned char* c) {
        // Both corners are included and may come in either order.
        for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
            for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) dot(x, y, c);
    }
    void line(int x0, int y0, int x1, int y1, const unsigned char* c) {
        // The extra step keeps the divisor above zero when both ends are the same point. Each step
        // paints a 2 by 2 block, so lines are two pixels thick.
        int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) + 1;
        for (int i = 0; i <= steps; ++i)
            rect(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, x0 + (x1 - x0) * i / steps + 1,
                 y0 + (y1 - y0) * i / steps + 1, c);
    }
    void text(int x, int y, const std::string& s, const unsigned char* c) {
        static char buffer[64000];
        // The font function takes a writable, null-terminated string, hence the copy.
        std::vector<char> t(s.begin(), s.end());
        t.push_back('\0');
        int quads = stb_easy_font_print(0, 0, t.data(), nullptr, buffer, sizeof buffer);
        for (int q = 0; q < quads; ++q) {
            // A quad is four vertices of 16 bytes (x, y, z and a colour), 64 in all. The first and
            // the third, at byte 32, are opposite corners; they are doubled in size, and the -1
            // allows for rect() including its last pixel.
            const float* v0 = reinterpret_cast<const float*>(buffer + q * 64);
            const float* v2 = reinterpret_cast<const float*>(buffer + q * 64 + 32);
            rect(x + static_cast<int>(v0[0] * 2), y + static_cast<int>(v0[1] * 2), x + static_cast<int>(v2[0] * 2) - 1,
                 y + static_cast<int>(v2[1] * 2) - 1, c);
        }
    }
};

void writeOutputs(const std::string& dir) {
    // Table.
    std::ofstream md(dir + "/fleet_curve.md");
    md << "| workers | clients | p99 ms | missing % | ok | load average | server cpu ms per client-s | load tool cpu ms per "
          "client-s |\n|---|---|---|---|---|---|---|---|\n";
    for (const auto& [w, pts] : g_curves) {
        // Runs are stored in the order made, with the halving steps after the doubling ones, so a
        // copy is sorted by client count; the plot does the same to join neighbours.
        std::vector<Point> sorted = pts;
        std::sort(sorted.begin(), sorted.end(), [](const Point& a, const Point& b) { return a.clients < b.clients; });
        for (const Point& p : sorted) {
            char row[240];
            std::snprintf(row, sizeof row, "| %d | %d | %.2f | %.4f | %s | %.2f | %.3f | %.3f |\n", w, p.clients, p.p99,
                          100 * p.missingShare, p.pass ? "yes" : "no", p.load, p.serverMs, p.loadMs);
            md << row;
        }
    }
    // Plot: p99 (0-60 ms, clipped) against clients.
    const int W = 900, H = 560, L = 90, R = 30, T = 40, B = 70;
    Canvas c(W, H);
    const unsigned char black[3] = {0, 0, 0}, grey[3] = {215, 215, 215}, red[3] = {200, 40, 40};
    const unsigned char colours[6][3] = {{30, 90, 200}, {20, 150, 60}, {200, 120, 0}, {120, 40, 160}, {200, 30, 120}, {0, 150, 160}};
    // Starting at 400 keeps the scale's divisor above zero.
    int maxClients = 400;
    for (const auto& [w, pts] : g_curves)
        for (const Point& p : pts) maxClients = std::max(maxClients, p.clients);
    const double maxMs = 60;
    auto X = [&](double clients) { return L + static_cast<int>((W - L - R) * clients / maxClients); };
    // Pixel rows grow downwards: 0 ms is at row 490, 20 ms at 490 - 450 * 20 / 60 = 340, and 60 ms
    // or more at row 40.
    auto Y = [&](double ms) { return H - B - static_cast<int>((H - T - B) * std::min(ms, maxMs) / maxMs); };
    // The grid is drawn first so that the limit, the axes and the curves lie over it.
    for (int ms = 0; ms <= 60; ms += 10) {
        c.line(L, Y(ms), W - R, Y(ms), grey);
        c.text(L - 40, Y(ms) - 6, std::to_string(ms), black);
    }
    for (int k = 0; k <= 4; ++k) {
        int n = maxClients * k / 4;
        c.line(X(n), T, X(n), H - B, grey);
        c.text(X(n) - 16, H - B + 10, std::to_string(n), black);
    }
    c.line(L, Y(20), W - R, Y(20), red);
    c.text(W - R - 150, Y(20) - 18, "p99 limit 20 ms", red);
    c.line(L, T, L, H - B, black);
    c.line(L, H - B, W - R, H - B, black);
    c.text(L + (W - L - R) / 2 - 40, H - 30, "clients", black);
    c.text(10, T - 30, "p99 latency, ms (rooms of 8, 10 msg/s + 20 Hz stream)", black);
    int legend = 0;
    for (const auto& [w, pts] : g_curves) {
        // The colours repeat from the seventh worker count on.
        const unsigned char* col = colours[legend % 6];
        std::vector<Point> sorted = pts;
        std::sort(sorted.begin(), sorted.end(), [](const Point& a, const Point& b) { return a.clients < b.clients; });
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            int x = X(sorted[i].clients), y = Y(sorted[i].p99);
            c.rect(x - 3, y - 3, x + 3, y + 3, col);
            // A red centre marks a run that did not pass.
            if (!sorted[i].pass) c.rect(x - 1, y - 1, x + 1, y + 1, red);
            if (i > 0) c.line(X(sorted[i - 1].clients), Y(sorted[i - 1].p99), x, y, col);
        }
        c.rect(L + 20, T + 10 + legend * 24, L + 40, T + 22 + legend * 24, col);
        c.text(L + 50, T + 8 + legend * 24, std::to_string(w) + (w == 1 ? " worker" : " workers"), black);
        ++legend;
    }
    stbi_write_png((dir + "/fleet_curve.png").c_str(), W, H, 3, c.px.data(), W * 3);
}

// hardware_concurrency() may return 0 when the count is unknown; that is taken as 1.
int cores() { return static_cast<int>(std::max(1u, std::thread::hardware_concurrency())); }

} // namespace

int main(int argc, char** argv) {
    std::vector<int> counts;
    if (const char* list = std::getenv("FLEET_BENCH_WORKERS"); list && *list) {
        for (const char* at = list; *at;) {
            char* end = nullptr;
            long w = std::strtol(at, &end, 10);
            // Text without a number ends the list, keeping the counts read so far. Numbers outside
            // 1 to 256 are skipped: "1,0,8" gives 1 and 8.
            if (end == at) break;
            if (w >= 1 && w <= 256) counts.push_back(static_cast<int>(w));
            at = *end == ',' ? end + 1 : end;
        }
    }
    if (counts.empty()) counts = {1, cores()};
    auto* b = benchmark::RegisterBenchmark("BM_FleetCapacity", BM_FleetCapacity);
    for (int w : counts) b->Arg(w);
    // One iteration, because the body is already a whole search; real time, because the work
    // happens in child processes whose processor time is not this program's.
    b->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Nothing was measured, for example because a filter left the benchmark out, so existing
    // output files are not overwritten.
    if (g_capacity.empty()) return 0;
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    // readlink() adds no terminator, so the length is passed on. The fallback "./x" becomes "."
    // once its last part is cut off.
    std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string("./x");
    dir = dir.substr(0, dir.rfind('/'));
    writeOutputs(dir);
    // Looks before indexing, since operator[] would insert an entry for 1 worker and the list
    // below would print it.
    int one = g_capacity.count(1) ? g_capacity[1] : 0;
    std::printf("\nlargest client count with everything delivered and p99 < 20 ms:\n");
    for (const auto& [w, cap] : g_capacity) std::printf("  %2d worker(s): %d clients\n", w, cap);
    for (const auto& [w, cap] : g_capacity) {
        // Without a passing one-worker run there is nothing to divide by.
        if (w == 1 || one == 0) continue;
        // Example: 8000 clients with 8 workers against 1600 with one is 5.00, above the target of
        // 0.6 x 8 = 4.8.
        double ratio = static_cast<double>(cap) / one;
        std::printf("ratio %d workers / 1 worker: %.2f (target >= %.1f = 0.6 x %d): %s\n", w, ratio, 0.6 * w, w,
                    ratio >= 0.6 * w ? "met" : "NOT met");
        if (w >= 8)
            std::printf("clients on %d cores: %d (target >= 6000): %s\n", w, cap, cap >= 6000 ? "met" : "NOT met");
    }
    std::printf("curve: %s/fleet_curve.md, plot: %s/fleet_curve.png\n", dir.c_str(), dir.c_str());
    return 0;
}
