#include "tests/support/XvfbDisplay.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/support/ChildProcess.h"

namespace kv::test {

XvfbDisplay::XvfbDisplay(int width, int height) {
    if (const char* d = std::getenv("DISPLAY")) {
        hadPrevious_ = true;
        previous_ = d;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    namespace fs = std::filesystem;
    std::error_code ec;
    for (int n = 90; n < 190 && name_.empty(); ++n) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (fs::exists(lock, ec) || fs::exists(socket, ec)) continue;
        auto server = std::make_unique<ChildProcess>(
            "/usr/bin/Xvfb", std::vector<std::string>{":" + std::to_string(n), "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
        if (!server->running()) return;
        // Ready once its socket is there; another test may have taken the number meanwhile, in
        // which case this server exits and the next number is tried.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        bool up = false;
        while (std::chrono::steady_clock::now() < deadline) {
            if (fs::exists(socket, ec)) {
                up = true;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!up) {
            server->stop(1.0);
            continue;
        }
        server_ = std::move(server);
        name_ = ":" + std::to_string(n);
        setenv("DISPLAY", name_.c_str(), 1);
    }
}

XvfbDisplay::~XvfbDisplay() {
    if (server_) server_->stop(2.0);
    if (hadPrevious_) setenv("DISPLAY", previous_.c_str(), 1);
    else unsetenv("DISPLAY");
}

} // namespace kv::test
