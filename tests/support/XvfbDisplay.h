#pragma once
// A virtual X display for tests that open real windows: Xvfb on a free display number, started
// on construction and ended by its own pid when the object goes. DISPLAY is set for this
// process (and so for its children) while it runs.

#include <memory>
#include <string>

namespace kv::test {

class ChildProcess;

class XvfbDisplay {
public:
    explicit XvfbDisplay(int width = 1920, int height = 1080);
    ~XvfbDisplay();
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool running() const { return !name_.empty(); }
    // ":93", or empty when no display could be started.
    const std::string& name() const { return name_; }

private:
    std::unique_ptr<ChildProcess> server_;
    std::string name_;
    std::string previous_;
    bool hadPrevious_ = false;
};

} // namespace kv::test
