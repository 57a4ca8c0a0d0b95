#pragma once
// The directory of the workers of one korvane-server process: every worker is a room server
// of its own (its own port and rooms), and they share the lobby through this in-memory hub.
// Each worker holds a LocalDirectory on the one hub; the hub is guarded by a mutex.

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/Directory.h"

namespace kv::server {

class LocalDirectoryHub {
public:
    struct Server {
        std::vector<DirectoryPresence> presence;
        DirectoryCounts counts;
    };
    std::mutex mutex;
    std::unordered_map<std::string, DirectoryRoom> rooms;  // every worker's, by name
    std::map<std::string, Server> servers;                 // by location
    std::uint64_t nextOrder = 1;
    std::uint64_t version = 1;  // bumped by every change of the rooms
};

class LocalDirectory : public Directory {
public:
    LocalDirectory(LocalDirectoryHub& hub, std::string self) : hub_(hub), self_(std::move(self)) {}
    ~LocalDirectory() override;

    const std::string& self() const override { return self_; }
    bool claim(const std::string& name, std::uint64_t& order, std::string* error) override;
    void update(const std::string& name, const DirectoryRoom& room) override;
    void release(const std::string& name) override;
    std::optional<DirectoryRoom> locate(const std::string& name) override;
    bool refreshDue(double now) const override { return now >= nextRefresh_; }
    bool refresh(double now, const std::vector<DirectoryPresence>& presence, const DirectoryCounts& counts) override;
    const std::unordered_map<std::string, DirectoryRoom>& others() const override { return others_; }
    std::optional<DirectoryPresence> findUser(const std::string& userId) const override;
    DirectoryCounts othersCounts() const override { return othersCounts_; }

private:
    LocalDirectoryHub& hub_;
    std::string self_;
    double nextRefresh_ = 0;
    std::uint64_t seenVersion_ = 0;
    std::unordered_map<std::string, DirectoryRoom> others_;
    std::unordered_multimap<std::string, DirectoryPresence> othersPresence_;
    DirectoryCounts othersCounts_;
};

} // namespace kv::server
