#pragma once
// The real korvane-server for tests that talk to it over UDP: started as a child process on a
// free port of 127.0.0.1, its log (standard error) kept in a file the test can read, and ended
// by its own pid when the object goes.

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"

namespace kv::test {

// Resident memory of a process, in KiB (0 when it is gone).
long residentKiB(pid_t pid);

class ServerProcess {
public:
    ServerProcess() = default;
    ~ServerProcess();
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Runs `program` with "--port 0 --bind 127.0.0.1" and `args`; false (with the reason in
    // `error`) when it does not say where it listens within 10 s.
    bool start(const std::string& program, const std::vector<std::string>& args = {}, std::string* error = nullptr);

    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    pid_t pid() const { return process_ ? process_->pid() : -1; }
    // Whether it still runs (an ended child is reaped here).
    bool running();
    // Asks it to stop (SIGTERM) and returns at once.
    void terminate();
    // Asks it to stop and waits for it (SIGKILL after `grace` seconds); returns the wait status.
    int stop(double grace = 3.0) { return process_ ? process_->stop(grace) : -1; }
    // Its exit code once it has ended by itself; -1 while it runs or after a signal.
    int exitCode();
    // Everything it has written to its log so far.
    std::string log() const;
    long residentKiB() const { return test::residentKiB(pid()); }

private:
    std::unique_ptr<ChildProcess> process_;
    std::string logPath_;
    int port_ = 0;
};

} // namespace kv::test
