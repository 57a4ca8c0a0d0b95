/*
 * Forks a program with its output on a pipe and cuts what arrives into lines, each wait bounded by
 * a steady-clock deadline. readLine() does the reading, and waitFor() and readToEnd() are loops
 * over it. The pipe and the process end separately: fd_ becomes -1 at end of output and pid_
 * becomes -1 once the child is reaped, so output can still be read after the child has gone.
 */
#include "tests/support/ChildProcess.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kv::test {

// If the pipe or the fork fails, pid_ and fd_ keep their -1 and running() is false. A program that
// cannot be executed is not noticed here, because the fork itself has succeeded.
ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& stderrPath) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        if (!stderrPath.empty()) {
            int err = open(stderrPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (err >= 0) dup2(err, STDERR_FILENO), close(err);
        }
        close(fds[0]);
        close(fds[1]);
        // The pointers borrow from program and args, which stay alive until execv() replaces the
        // process image. The list must end with a null pointer.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv() fails. _exit() skips the exit handlers and buffered output
        // copied from the parent, and the parent later sees exit code 127.
        _exit(127);
    }
    // The parent must give up its copy of the write end, or reading would never reach end of file
    // after the child exits.
    close(fds[1]);
    fd_ = fds[0];
    pid_ = pid;
}

ChildProcess::~ChildProcess() {
    // The child is stopped before the pipe is closed, so its last writes do not hit a pipe without
    // a reader.
    if (pid_ > 0) stop(1.0);
    if (fd_ >= 0) close(fd_);
}

bool ChildProcess::readLine(std::string& line, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        // Buffered lines are served before the deadline or the descriptor is looked at, since one
        // read can bring in several lines.
        auto nl = buffer_.find('\n');
        if (nl != std::string::npos) {
            line = buffer_.substr(0, nl);
            buffer_.erase(0, nl + 1);
            lines_.push_back(line);
            return true;
        }
        if (fd_ < 0) return false;
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd p{fd_, POLLIN, 0};
        int r = ::poll(&p, 1, static_cast<int>(left));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        char buf[4096];
        ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n <= 0) {
            close(fd_);
            fd_ = -1;
            continue;
        }
        buffer_.append(buf, static_cast<std::size_t>(n));
    }
}

// All fragments must be in the same line, in any order. Lines passed over are consumed: they stay
// in lines_, but a later call does not search them again.
bool ChildProcess::waitFor(const std::vector<std::string>& fragments, double seconds, std::string* matched) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string line;
    for (;;) {
        double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || !readLine(line, left)) return false;
        bool all = true;
        for (const auto& f : fragments) all = all && line.find(f) != std::string::npos;
        if (all) {
            if (matched) *matched = line;
            return true;
        }
    }
}

bool ChildProcess::readToEnd(double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    std::string line;
    for (;;) {
        double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return fd_ < 0 && buffer_.find('\n') == std::string::npos;
        if (!readLine(line, left)) return fd_ < 0;
    }
}

bool ChildProcess::ended() {
    if (pid_ <= 0) return true;
    int status = 0;
    // With WNOHANG the result is 0 while the child still runs. Once it is reaped, pid_ is cleared
    // because the system may give that number to another process.
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    status_ = status;
    pid_ = -1;
    return true;
}

void ChildProcess::kill(int signal) {
    // The guard matters: kill() with a pid of -1 would signal every process the caller may signal.
    if (pid_ > 0) ::kill(pid_, signal);
}

// The result is the raw wait status, to be taken apart with WIFEXITED() and its relatives. Once
// the child is reaped, further calls just return the stored value.
int ChildProcess::stop(double grace) {
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGTERM);
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(grace);
    for (;;) {
        pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            // This wait may block, because SIGKILL cannot be caught or ignored.
            waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
    status_ = status;
    return status;
}

} // namespace kv::test
