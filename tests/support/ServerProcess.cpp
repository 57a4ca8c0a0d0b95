/*
 * Starts a server as a child process, learns its port from the first line it prints, and reads its
 * memory, exit code and log for the test. start() has to succeed before port() means anything; the
 * log goes to a temporary file that lasts as long as the object.
 */
#include "tests/support/ServerProcess.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::test {

long residentKiB(pid_t pid) {
    if (pid <= 0) return 0;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (in >> key) {
        if (key == "VmRSS:") {
            long kb = 0;
            in >> kb;
            return kb;
        }
        // Skips the rest of the line, using the key string as scratch space.
        std::getline(in, key);
    }
    return 0;
}

ServerProcess::~ServerProcess() {
    // The child goes first, then the file it logs to.
    process_.reset();
    if (!logPath_.empty()) unlink(logPath_.c_str());
}

bool ServerProcess::start(const std::string& program, const std::vector<std::string>& args, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    char tmpl[] = "/tmp/korvane-server-log-XXXXXX";
    int fd = mkstemp(tmpl);
    if (fd < 0) return fail("no temporary file for the server's log");
    // Only the name is needed from here on, as ChildProcess takes the log by path.
    close(fd);
    logPath_ = tmpl;
    std::vector<std::string> all{"--port", "0", "--bind", "127.0.0.1"};
    all.insert(all.end(), args.begin(), args.end());
    // A small quarantine (in all and per thread: the server runs a worker thread per core), so
    // a sanitizer build's memory tells what the server itself keeps; the test's own setting is
    // back once the child has it.
    const char* before = std::getenv("ASAN_OPTIONS");
    // Copied because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1:quarantine_size_mb=8:thread_local_quarantine_size_kb=64", 1);
    process_ = std::make_unique<ChildProcess>(program, all, logPath_);
    if (before) setenv("ASAN_OPTIONS", saved.c_str(), 1);
    else unsetenv("ASAN_OPTIONS");
    std::string line;
    if (!process_->readLine(line, 10.0)) return fail("no first line from " + program);
    const auto colon = line.rfind(':');
    if (line.rfind("listening on 127.0.0.1:", 0) != 0 || colon == std::string::npos)
        return fail("unexpected first line: " + line);
    port_ = std::atoi(line.c_str() + colon + 1);
    return port_ > 0 || fail("no port in: " + line);
}

bool ServerProcess::running() { return process_ && !process_->ended(); }

void ServerProcess::terminate() {
    if (process_) process_->kill(SIGTERM);
}

int ServerProcess::exitCode() {
    if (!process_ || !process_->ended()) return -1;
    const int status = process_->exitStatus();
    // WEXITSTATUS means something only after a normal exit, so an end by signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ServerProcess::log() const {
    std::ifstream f(logPath_);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

} // namespace kv::test
