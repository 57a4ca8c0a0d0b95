#include "server/LocalDirectory.h"

namespace kv::server {

namespace {
// Workers read each other's part this often: lists and friends lag by at most this.
constexpr double RefreshSeconds = 0.5;
} // namespace

LocalDirectory::~LocalDirectory() {
    std::lock_guard lock(hub_.mutex);
    std::erase_if(hub_.rooms, [&](const auto& e) { return e.second.location == self_; });
    hub_.servers.erase(self_);
    ++hub_.version;
}

bool LocalDirectory::claim(const std::string& name, std::uint64_t& order, std::string*) {
    std::lock_guard lock(hub_.mutex);
    if (hub_.rooms.count(name)) return false;
    DirectoryRoom d;
    d.location = self_;
    d.order = hub_.nextOrder++;
    d.info.name = name;
    hub_.rooms.emplace(name, d);
    ++hub_.version;
    order = d.order;
    return true;
}

void LocalDirectory::update(const std::string& name, const DirectoryRoom& room) {
    std::lock_guard lock(hub_.mutex);
    auto it = hub_.rooms.find(name);
    if (it == hub_.rooms.end() || it->second.location != self_) return;
    it->second = room;
    ++hub_.version;
}

void LocalDirectory::release(const std::string& name) {
    std::lock_guard lock(hub_.mutex);
    auto it = hub_.rooms.find(name);
    if (it == hub_.rooms.end() || it->second.location != self_) return;
    hub_.rooms.erase(it);
    ++hub_.version;
}

std::optional<DirectoryRoom> LocalDirectory::locate(const std::string& name) {
    std::lock_guard lock(hub_.mutex);
    auto it = hub_.rooms.find(name);
    if (it == hub_.rooms.end()) return std::nullopt;
    return it->second;
}

bool LocalDirectory::refresh(double now, const std::vector<DirectoryPresence>& presence, const DirectoryCounts& counts) {
    nextRefresh_ = now + RefreshSeconds;
    std::lock_guard lock(hub_.mutex);
    LocalDirectoryHub::Server& me = hub_.servers[self_];
    me.presence = presence;
    me.counts = counts;
    othersPresence_.clear();
    othersCounts_ = {};
    for (const auto& [loc, s] : hub_.servers) {
        if (loc == self_) continue;
        othersCounts_.peersOnline += s.counts.peersOnline;
        othersCounts_.rooms += s.counts.rooms;
        othersCounts_.playersInRooms += s.counts.playersInRooms;
        for (const DirectoryPresence& p : s.presence) othersPresence_.emplace(p.userId, p);
    }
    if (hub_.version == seenVersion_) return false;
    seenVersion_ = hub_.version;
    others_.clear();
    for (const auto& [name, d] : hub_.rooms)
        if (d.location != self_) others_.emplace(name, d);
    return true;
}

std::optional<DirectoryPresence> LocalDirectory::findUser(const std::string& userId) const {
    auto [from, to] = othersPresence_.equal_range(userId);
    std::optional<DirectoryPresence> found;
    for (auto it = from; it != to; ++it) {
        if (!it->second.roomName.empty()) return it->second;
        found = it->second;
    }
    return found;
}

} // namespace kv::server
