#pragma once
// The directory of the cores (workers) of one korvane-server process. They share one hub, in
// memory and guarded by a mutex: every room of the process with the core that holds it, and
// each core's presence and counts, read at once by the others (no refresh lag between cores).
// With a fleet directory (Redis) the hub speaks for the whole process to the other machines:
// claims, updates and releases go to both, and core 0 keeps the process's fleet entries alive.
// The hub's mutex is never held while the fleet directory is asked (each core asks it on its
// own connection): a slow fleet store holds up only the core whose call waits for it.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "server/Directory.h"

namespace kv::server {

class LocalDirectoryHub {
public:
    // `fleet`: the other machines' directory (null: none); called from every core at once.
    LocalDirectoryHub(int workers, std::unique_ptr<Directory> fleet = nullptr);
    ~LocalDirectoryHub();

private:
    friend class LocalDirectory;
    struct Core {
        std::vector<DirectoryPresence> presence;
        DirectoryCounts counts;
    };
    void changed(const std::string& name);  // under the mutex

    std::mutex mutex_;
    std::unique_ptr<Directory> fleet_;
    std::string self_;
    std::unordered_map<std::string, DirectoryRoom> rooms_;  // every core's, by name
    // Names a core is claiming or releasing in the fleet directory right now: taken meanwhile.
    std::unordered_set<std::string> busy_;
    // The other machines' rooms as core 0's last fleet refresh saw them.
    std::unordered_map<std::string, DirectoryRoom> fleetRooms_;
    std::vector<Core> cores_;
    std::uint64_t nextOrder_ = 1;
    // Each change of rooms_ bumps the version and names the room; cores catch up from here.
    std::deque<std::pair<std::uint64_t, std::string>> changes_;
    std::atomic<std::uint64_t> version_{1};
    std::atomic<std::uint64_t> fleetVersion_{1};  // bumped when the other machines' rooms changed
};

class LocalDirectory : public Directory {
public:
    LocalDirectory(LocalDirectoryHub& hub, int worker);
    ~LocalDirectory() override;

    const std::string& self() const override { return hub_.self_; }
    bool claim(const std::string& name, std::uint64_t& order, std::string* error) override;
    void update(const std::string& name, const DirectoryRoom& room) override;
    void release(const std::string& name) override;
    std::optional<DirectoryRoom> locate(const std::string& name) override;
    bool refreshDue(double now) const override;
    bool refresh(double now, const std::vector<DirectoryPresence>& presence, const DirectoryCounts& counts) override;
    const std::unordered_map<std::string, DirectoryRoom>& others() const override { return others_; }
    std::optional<DirectoryPresence> findUser(const std::string& userId) const override;
    DirectoryCounts othersCounts() const override;
    bool livePresence() const override { return true; }
    void publish(const std::vector<DirectoryPresence>& presence, const DirectoryCounts& counts) override;
    const std::vector<std::string>* changedNames() const override { return wholeChanged_ ? nullptr : &changed_; }

private:
    void rebuild();  // under the hub's mutex

    LocalDirectoryHub& hub_;
    int worker_;
    std::uint64_t seenVersion_ = 0, seenFleetVersion_ = 0;
    std::unordered_map<std::string, DirectoryRoom> others_;
    std::vector<std::string> changed_;
    bool wholeChanged_ = true;
};

} // namespace kv::server
