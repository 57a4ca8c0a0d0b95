#include "tests/support/XvfbDisplay.h"

#include <cstdlib>

#include "tests/support/ChildProcess.h"

namespace kv::test {

XvfbDisplay::XvfbDisplay(int width, int height) {
    if (const char* d = std::getenv("DISPLAY")) {
        hadPrevious_ = true;
        previous_ = d;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // Xvfb chooses a free display number itself and writes it to the given descriptor (its
    // standard output here) once it accepts clients, so tests running side by side never share
    // or race for one.
    server_ = std::make_unique<ChildProcess>(
        "/usr/bin/Xvfb", std::vector<std::string>{"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"});
    std::string line;
    if (!server_->running() || !server_->readLine(line, 10.0) || line.empty() ||
        line.find_first_not_of("0123456789") != std::string::npos) {
        server_.reset();
        return;
    }
    name_ = ":" + line;
    setenv("DISPLAY", name_.c_str(), 1);
}

XvfbDisplay::~XvfbDisplay() {
    if (server_) server_->stop(2.0);
    if (hadPrevious_) setenv("DISPLAY", previous_.c_str(), 1);
    else unsetenv("DISPLAY");
}

} // namespace kv::test
