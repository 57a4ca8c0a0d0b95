#pragma once
// Several game clients, each a World of its own, in one process, talking to one room-server
// core through the in-process loopback. step() runs one frame on every client and then lets
// the server read what they sent, so a message sent in frame N arrives in frame N + 1.

#include <functional>
#include <memory>
#include <string>

#include "engine/net/LoopbackHub.h"
#include "server/ServerCore.h"
#include "tests/support/ClientWorlds.h"

namespace kv::test {

class LoopbackRoom : public ClientWorlds {
public:
    explicit LoopbackRoom(int clients, float frameSeconds = 1.0f / 60.0f);
    ~LoopbackRoom() override;

    net::LoopbackHub& hub() { return hub_; }
    server::ServerCore& server() { return *core_; }

    // One frame on every client, in order, then the server takes in what they sent.
    void step() override;
    // Steps until `done` holds or `maxFrames` ran; returns whether it held.
    bool stepUntil(const std::function<bool()>& done, int maxFrames = 600);

protected:
    bool connect(int i) override;
    bool settle(const std::function<bool()>& done) override { return stepUntil(done); }

private:
    float dt_;
    double now_ = 0;
    net::LoopbackHub hub_;
    std::unique_ptr<server::ServerCore> core_;
};

} // namespace kv::test
