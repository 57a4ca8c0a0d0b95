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
//
// The workers of one process share one directory, each on a connection of its own (made when
// a thread first asks), and no lock is held while Redis is asked: a slow or hanging Redis
// stalls only the calls waiting for it, never another worker's rooms. claim, update, release,
// locate, findUser and othersCounts may be called from any thread; refresh and others() from
// one thread at a time (the one that keeps the entries alive).

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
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
    bool refreshDue(double now) const override { return now >= nextRefresh_.load() && now >= retryAt_.load(); }
    bool refresh(double now, const std::vector<DirectoryPresence>& presence, const DirectoryCounts& counts) override;
    const std::unordered_map<std::string, DirectoryRoom>& others() const override { return others_; }
    std::optional<DirectoryPresence> findUser(const std::string& userId) const override;
    DirectoryCounts othersCounts() const override;

    // Seconds between refreshes (a third of the time-to-live, at most one).
    double refreshInterval() const;

private:
    // The calling thread's connection.
    RedisLink& link();
    bool linkUp();
    std::string roomKey(const std::string& name) const { return "kv:room:" + name; }
    std::string roomValue(const DirectoryRoom& room) const;
    bool readOthers();

    RedisDirectoryOptions options_;
    std::mutex linksMutex_;
    std::unordered_map<std::thread::id, std::unique_ptr<RedisLink>> links_;
    std::string ttlText_;
    std::atomic<double> nextRefresh_{0};
    std::atomic<double> retryAt_{0};
    std::atomic<bool> downLogged_{false};
    // What the threads share, held only while it is copied or changed (never over a call).
    mutable std::mutex state_;
    std::unordered_map<std::string, DirectoryRoom> mine_;
    std::unordered_map<std::string, DirectoryRoom> others_;
    std::unordered_multimap<std::string, DirectoryPresence> othersPresence_;
    DirectoryCounts othersCounts_;
};

} // namespace kv::server
