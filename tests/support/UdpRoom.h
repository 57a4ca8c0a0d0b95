#pragma once
// Game clients over real UDP in one process: each a World of its own whose RoomClient talks to
// a real korvane-server (tests/support/ServerProcess), straight or through a UdpProxy. Frames
// run on a fixed step as in LoopbackRoom; the wall clock only decides when packets arrive, so
// every wait is bounded in seconds, with a short sleep between frames.

#include <functional>
#include <string>
#include <vector>

#include "tests/support/ClientWorlds.h"

namespace kv::test {

class UdpRoom : public ClientWorlds {
public:
    // One client per address ("127.0.0.1:PORT"), in order.
    explicit UdpRoom(std::vector<std::string> addresses, float frameSeconds = 1.0f / 60.0f);
    ~UdpRoom() override;

    // One frame on every client, in order, then a millisecond for the network.
    void step() override;
    // Steps until `done` holds or `seconds` of wall time have passed; returns whether it held.
    bool stepUntil(const std::function<bool()>& done, double seconds = 20.0);
    // The same wait bounded twice: at most `maxFrames` frames and `seconds` of wall time (a
    // loaded machine delivers the server's packets some frames later).
    bool stepUntilWithin(const std::function<bool()>& done, int maxFrames, double seconds = 60.0);
    // Steps until `done` has held for `steady` seconds of wall time on end, or `seconds` have
    // passed; returns whether it held. For a state that the last of a slow link's messages could
    // still change: it has to stay put, however late they come.
    bool stepUntilSteady(const std::function<bool()>& done, double steady, double seconds = 20.0);

protected:
    bool connect(int i) override;
    bool settle(const std::function<bool()>& done) override { return stepUntil(done); }

private:
    float dt_;
    std::vector<std::string> addresses_;
};

} // namespace kv::test
