#pragma once
// The room directory on a Redis server shared by every room server of a fleet.
//
// Keys (all under "kv:"):
//   room:NAME     "LOCATION\n" + the encoded DirectoryRoom; set NX by the claim, refreshed
//                 with a time-to-live by the holding server (a dead server's rooms expire)
//   rooms         sorted set of room names by creation order (stale names are pruned by readers)
//   order         the counter that gives rooms their order
//   server:LOC    the encoded counts and presence of one server, with the same time-to-live
//   servers       set of server locations (pruned by readers once their key has expired)
// What is read back is checked like a packet: an entry that does not decode is skipped.

#include <memory>
#include <string>
#include <unordered_map>

#include "server/Directory.h"
#include "server/RedisLink.h"

namespace kv::server {

struct RedisDirectoryOptions {
    std::string host = "127.0.0.1";
    int port = 6379;
    std::string self;       // "host:port" clients reach this server at
    double ttl = 6.0;       // seconds an entry outlives its server's last refresh
};

class RedisDirectory : public Directory {
public:
    explicit RedisDirectory(RedisDirectoryOptions options);
    ~RedisDirectory() override;

    // Connects once (a server started without its directory reachable says so and stops).
    bool connect(std::string* error);

    const std::string& self() const override { return options_.self; }
    bool claim(const std::string& name, std::uint64_t& order, std::string* error) override;
    void update(const std::string& name, const DirectoryRoom& room) override;
    void release(const std::string& name) override;
    std::optional<DirectoryRoom> locate(const std::string& name) override;
    bool refreshDue(double now) const override { return now >= nextRefresh_ && now >= retryAt_; }
    bool refresh(double now, const std::vector<DirectoryPresence>& presence, const DirectoryCounts& counts) override;
    const std::unordered_map<std::string, DirectoryRoom>& others() const override { return others_; }
    std::optional<DirectoryPresence> findUser(const std::string& userId) const override;
    DirectoryCounts othersCounts() const override { return othersCounts_; }

    // Seconds between refreshes (a third of the time-to-live, at most one).
    double refreshInterval() const;

private:
    bool linkUp();
    std::string roomKey(const std::string& name) const { return "kv:room:" + name; }
    std::string roomValue(const DirectoryRoom& room) const;
    bool readOthers();

    RedisDirectoryOptions options_;
    RedisLink link_;
    std::string ttlText_;
    double nextRefresh_ = 0;
    double retryAt_ = 0;
    bool downLogged_ = false;
    std::unordered_map<std::string, DirectoryRoom> mine_;
    std::unordered_map<std::string, DirectoryRoom> others_;
    std::unordered_multimap<std::string, DirectoryPresence> othersPresence_;
    DirectoryCounts othersCounts_;
};

} // namespace kv::server
