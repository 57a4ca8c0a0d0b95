/*
 * Steps several game clients frame by frame against real servers, with waits bounded by the wall
 * clock. The waiting methods all rest on stepUntil, which checks the condition before each step;
 * the other two only wrap the condition they hand it.
 */
#include "tests/support/UdpRoom.h"

#include <chrono>
#include <thread>

namespace kv::test {

namespace {
double wallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}
} // namespace

UdpRoom::UdpRoom(std::vector<std::string> addresses, float frameSeconds)
    : ClientWorlds(static_cast<int>(addresses.size())), dt_(frameSeconds), addresses_(std::move(addresses)) {}

UdpRoom::~UdpRoom() { dropWorlds(); }

void UdpRoom::step() {
    for (int i = 0; i < size(); ++i) world(i).frame(dt_);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool UdpRoom::stepUntil(const std::function<bool()>& done, double seconds) {
    const double end = wallSeconds() + seconds;
    while (wallSeconds() < end) {
        if (done()) return true;
        step();
    }
    // Checked once more, because the last step may have fulfilled it just as time ran out.
    return done();
}

bool UdpRoom::stepUntilWithin(const std::function<bool()>& done, int maxFrames, double seconds) {
    int frames = 0;
    // The lambda also ends the wait when the frames run out, so done() is asked again to tell the
    // two apart. With maxFrames 3, the fourth failed check gives up after three steps.
    return stepUntil([&] { return done() || ++frames > maxFrames; }, seconds) && done();
}

bool UdpRoom::stepUntilSteady(const std::function<bool()>& done, double steady, double seconds) {
    double since = -1;
    return stepUntil([&] {
        // One failed check starts the steady period over.
        if (!done()) {
            since = -1;
            return false;
        }
        const double now = wallSeconds();
        if (since < 0) since = now;
        return now - since >= steady;
    }, seconds);
}

bool UdpRoom::connect(int i) { return client(i).connect(addresses_.at(static_cast<std::size_t>(i))); }

} // namespace kv::test
