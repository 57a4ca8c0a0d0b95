#pragma once
// A child process with its standard output piped back, for tests that run our programs for
// real. Lines are read with a deadline; the child is ended by its own pid when the object goes.

#include <string>
#include <sys/types.h>
#include <vector>

namespace kv::test {

class ChildProcess {
public:
    // `stderrPath`: a file that takes the child's standard error (empty: it shares ours).
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& stderrPath = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool running() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Whether the child has ended (it is reaped here, without waiting).
    bool ended();
    // The wait status of an ended child.
    int exitStatus() const { return status_; }
    // The next line of output within `seconds`; false on timeout or end of output.
    bool readLine(std::string& line, double seconds);
    // Reads lines until one contains every fragment, within `seconds`; all lines read are kept.
    bool waitFor(const std::vector<std::string>& fragments, double seconds, std::string* matched = nullptr);
    // Reads lines until the output closes (the child has ended or closed it), within `seconds`;
    // false when it is still open then.
    bool readToEnd(double seconds);
    const std::vector<std::string>& lines() const { return lines_; }
    void kill(int signal);
    // Sends SIGTERM, then SIGKILL after `grace` seconds; returns the exit status.
    int stop(double grace = 3.0);

private:
    pid_t pid_ = -1;
    int status_ = 0;
    int fd_ = -1;
    std::string buffer_;
    std::vector<std::string> lines_;
};

} // namespace kv::test
