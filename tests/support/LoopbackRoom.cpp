#include "tests/support/LoopbackRoom.h"

namespace kv::test {

LoopbackRoom::LoopbackRoom(int clients, float frameSeconds) : dt_(frameSeconds) {
    server::ServerConfig cfg;
    cfg.log = false;
    core_ = std::make_unique<server::ServerCore>(hub_, cfg);
    hub_.attach(core_.get());
    for (int i = 0; i < clients; ++i) {
        worlds_.push_back(std::make_unique<World>());
        WorldScope s(*worlds_.back());
        RoomClient::of(*worlds_.back()).setNickName("player" + std::to_string(i + 1));
    }
}

LoopbackRoom::~LoopbackRoom() {
    worlds_.clear();
    hub_.attach(nullptr);
}

void LoopbackRoom::step() {
    for (auto& w : worlds_) w->frame(dt_);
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

bool LoopbackRoom::joinAll(const std::string& room, int maxPlayers) {
    for (int i = 0; i < size(); ++i) client(i).connectLoopback(hub_);
    if (!stepUntil([&] {
            for (int i = 0; i < size(); ++i)
                if (!client(i).isConnected()) return false;
            return true;
        }))
        return false;
    CreateRoomOptions o;
    o.maxPlayers = maxPlayers;
    client(0).createRoom(room, o);
    if (!stepUntil([&] { return client(0).inRoom(); })) return false;
    for (int i = 1; i < size(); ++i) {
        client(i).joinRoom(room);
        if (!stepUntil([&] { return client(i).inRoom(); })) return false;
    }
    // Let every client see every player.
    return stepUntil([&] {
        for (int i = 0; i < size(); ++i)
            if (client(i).roomPlayerCount() != size()) return false;
        return true;
    });
}

} // namespace kv::test
