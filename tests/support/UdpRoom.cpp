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
    : dt_(frameSeconds), addresses_(std::move(addresses)) {
    for (std::size_t i = 0; i < addresses_.size(); ++i) {
        worlds_.push_back(std::make_unique<World>());
        WorldScope s(*worlds_.back());
        RoomClient::of(*worlds_.back()).setNickName("player" + std::to_string(i + 1));
    }
}

UdpRoom::~UdpRoom() = default;

void UdpRoom::step() {
    for (auto& w : worlds_) w->frame(dt_);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

bool UdpRoom::stepUntil(const std::function<bool()>& done, double seconds) {
    const double end = wallSeconds() + seconds;
    while (wallSeconds() < end) {
        if (done()) return true;
        step();
    }
    return done();
}

bool UdpRoom::joinAll(const std::string& room, int maxPlayers) {
    for (int i = 0; i < size(); ++i)
        if (!client(i).connect(addresses_[static_cast<std::size_t>(i)])) return false;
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
    return stepUntil([&] {
        for (int i = 0; i < size(); ++i)
            if (client(i).roomPlayerCount() != size()) return false;
        return true;
    });
}

} // namespace kv::test
