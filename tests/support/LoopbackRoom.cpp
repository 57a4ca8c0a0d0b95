/*
 * Runs the clients and the server core on one simulated clock that moves only in step().
 */
#include "tests/support/LoopbackRoom.h"

namespace kv::test {

LoopbackRoom::LoopbackRoom(int clients, float frameSeconds) : ClientWorlds(clients), dt_(frameSeconds) {
    server::ServerConfig cfg;
    cfg.log = false;
    core_ = std::make_unique<server::ServerCore>(hub_, cfg);
    hub_.attach(core_.get());
}

LoopbackRoom::~LoopbackRoom() {
    // The worlds go first, while the hub their clients are connected to still exists; then the hub
    // lets go of the core before that is destroyed.
    dropWorlds();
    hub_.attach(nullptr);
}

void LoopbackRoom::step() {
    for (int i = 0; i < size(); ++i) world(i).frame(dt_);
    now_ += dt_;
    hub_.pump(now_);
    core_->tick(now_);
}

bool LoopbackRoom::stepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        step();
    }
    return done();
}

bool LoopbackRoom::connect(int i) { return client(i).connectLoopback(hub_); }

} // namespace kv::test
