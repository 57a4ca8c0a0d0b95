/*
 * Lets the cores of one process see each other's rooms and players and, when given a fleet
 * directory, those of other servers. The hub holds the common tables under one mutex; each
 * LocalDirectory is one core's view, which writes its own rooms into the hub and keeps a private
 * copy of the others'. Room changes go into a numbered log, and refresh() replays what a core has
 * not seen or rebuilds its copy. Claims, updates, releases and lookups by name call the fleet with
 * the mutex released.
 */
#include "server/LocalDirectory.h"

namespace kv::server {

namespace {
// Changes kept for cores that have not caught up; one further behind reads everything again.
constexpr std::size_t KeptChanges = 4096;
} // namespace

// self_ is read through the member fleet_ because the argument has been moved from. Worker numbers
// index cores_, so they must be below its size, which is at least one.
LocalDirectoryHub::LocalDirectoryHub(int workers, std::unique_ptr<Directory> fleet)
    : fleet_(std::move(fleet)), self_(fleet_ ? fleet_->self() : std::string("local")),
      cores_(static_cast<std::size_t>(workers < 1 ? 1 : workers)) {}

LocalDirectoryHub::~LocalDirectoryHub() = default;

// Call with the mutex held. Versions are consecutive, which is how refresh() detects dropped
// entries.
void LocalDirectoryHub::changed(const std::string& name) {
    std::uint64_t v = version_.load() + 1;
    changes_.emplace_back(v, name);
    if (changes_.size() > KeptChanges) changes_.pop_front();
    version_.store(v);
}

LocalDirectory::LocalDirectory(LocalDirectoryHub& hub, int worker) : hub_(hub), worker_(worker) {}

LocalDirectory::~LocalDirectory() {
    std::vector<std::string> gone;
    {
        std::lock_guard lock(hub_.mutex_);
        for (auto it = hub_.rooms_.begin(); it != hub_.rooms_.end();) {
            if (it->second.worker != worker_) {
                ++it;
                continue;
            }
            gone.push_back(it->first);
            it = hub_.rooms_.erase(it);
            // Uses the copy in gone because erasing the entry destroyed the map's key.
            hub_.changed(gone.back());
        }
        hub_.cores_[static_cast<std::size_t>(worker_)] = {};
    }
    if (hub_.fleet_)
        for (const std::string& name : gone) hub_.fleet_->release(name);
}

// Returns false without touching error when a core here holds the name or it is in busy_. With a
// fleet, busy_ reserves the name while the fleet is asked outside the mutex, so a second core
// cannot claim it meanwhile.
bool LocalDirectory::claim(const std::string& name, std::uint64_t& order, std::string* error) {
    auto add = [&] {  // under the hub's mutex
        DirectoryRoom d;
        d.location = hub_.self_;
        d.order = order;
        d.worker = worker_;
        d.info.name = name;
        hub_.rooms_.emplace(name, d);
        hub_.changed(name);
    };
    if (!hub_.fleet_) {
        std::lock_guard lock(hub_.mutex_);
        if (hub_.rooms_.count(name)) return false;
        order = hub_.nextOrder_++;
        add();
        return true;
    }
    {
        std::lock_guard lock(hub_.mutex_);
        if (hub_.rooms_.count(name) || hub_.busy_.count(name)) return false;
        hub_.busy_.insert(name);
    }
    bool ok = hub_.fleet_->claim(name, order, error);
    std::lock_guard lock(hub_.mutex_);
    hub_.busy_.erase(name);
    // Runs under the same lock as the erase above, so the name does not look free between leaving
    // busy_ and entering rooms_.
    if (ok) add();
    return ok;
}

void LocalDirectory::update(const std::string& name, const DirectoryRoom& room) {
    {
        std::lock_guard lock(hub_.mutex_);
        auto it = hub_.rooms_.find(name);
        if (it == hub_.rooms_.end() || it->second.worker != worker_) return;
        it->second = room;
        // The caller's copy may carry another worker number, and the ownership tests rely on this
        // one.
        it->second.worker = worker_;
        hub_.changed(name);
    }
    // Only this core changes its rooms, so its updates reach the fleet in their order.
    if (hub_.fleet_) hub_.fleet_->update(name, room);
}

void LocalDirectory::release(const std::string& name) {
    {
        std::lock_guard lock(hub_.mutex_);
        auto it = hub_.rooms_.find(name);
        if (it == hub_.rooms_.end() || it->second.worker != worker_) return;
        hub_.rooms_.erase(it);
        hub_.changed(name);
        if (!hub_.fleet_) return;
        hub_.busy_.insert(name);  // not claimable again before the fleet has let it go
    }
    hub_.fleet_->release(name);
    std::lock_guard lock(hub_.mutex_);
    hub_.busy_.erase(name);
}

// Rooms of this process, this core's own included, are answered from the hub before the fleet is
// asked.
std::optional<DirectoryRoom> LocalDirectory::locate(const std::string& name) {
    {
        std::lock_guard lock(hub_.mutex_);
        if (auto it = hub_.rooms_.find(name); it != hub_.rooms_.end()) return it->second;
        if (!hub_.fleet_) return std::nullopt;
    }
    std::optional<DirectoryRoom> d = hub_.fleet_->locate(name);
    if (d && d->location == hub_.self_) return std::nullopt;  // ours once, gone from the hub since
    return d;
}

bool LocalDirectory::refreshDue(double now) const {
    if (hub_.version_.load() != seenVersion_ || hub_.fleetVersion_.load() != seenFleetVersion_) return true;
    // Core 0 keeps the process's entries alive in the fleet directory.
    return worker_ == 0 && hub_.fleet_ && hub_.fleet_->refreshDue(now);
}

// Raises no version: siblings read these values directly in findUser() and othersCounts(), and
// core 0 gathers them for the fleet.
void LocalDirectory::publish(const std::vector<DirectoryPresence>& presence, const DirectoryCounts& counts) {
    std::lock_guard lock(hub_.mutex_);
    LocalDirectoryHub::Core& me = hub_.cores_[static_cast<std::size_t>(worker_)];
    me.presence = presence;
    me.counts = counts;
}

bool LocalDirectory::refresh(double now, const std::vector<DirectoryPresence>&, const DirectoryCounts&) {
    if (worker_ == 0 && hub_.fleet_ && hub_.fleet_->refreshDue(now)) {
        std::vector<DirectoryPresence> all;
        DirectoryCounts sum;
        {
            std::lock_guard lock(hub_.mutex_);
            for (const LocalDirectoryHub::Core& c : hub_.cores_) {
                all.insert(all.end(), c.presence.begin(), c.presence.end());
                sum.peersOnline += c.counts.peersOnline, sum.rooms += c.counts.rooms, sum.playersInRooms += c.counts.playersInRooms;
            }
        }
        // Core 0 is the one thread that refreshes, so it alone reads the fleet's others().
        if (hub_.fleet_->refresh(now, all, sum)) {
            std::lock_guard lock(hub_.mutex_);
            // Cores merge from this copy, and the raised fleet version makes each of them rebuild.
            hub_.fleetRooms_ = hub_.fleet_->others();
            hub_.fleetVersion_.fetch_add(1);
        }
    }
    std::lock_guard lock(hub_.mutex_);
    const std::uint64_t version = hub_.version_.load(), fleetVersion = hub_.fleetVersion_.load();
    if (version == seenVersion_ && fleetVersion == seenFleetVersion_) return false;
    changed_.clear();
    // With seenVersion_ at 10, a log starting at 11 is complete; one starting at 12 has lost
    // change 11 and cannot be replayed.
    const bool behind = hub_.changes_.empty() || hub_.changes_.front().first > seenVersion_ + 1;
    if (fleetVersion != seenFleetVersion_ || behind || seenVersion_ == 0) {
        rebuild();
        wholeChanged_ = true;
    } else {
        wholeChanged_ = false;
        // Only what changed since this core last looked.
        auto it = hub_.changes_.end();
        while (it != hub_.changes_.begin() && std::prev(it)->first > seenVersion_) --it;
        // With 5 to 9 logged and 7 seen, this runs for 8 and 9. A name logged twice is harmless,
        // since each pass applies its present state, not a recorded one.
        for (; it != hub_.changes_.end(); ++it) {
            const std::string& name = it->second;
            changed_.push_back(name);
            auto room = hub_.rooms_.find(name);
            if (room != hub_.rooms_.end()) {
                if (room->second.worker != worker_) others_[name] = room->second;
                else others_.erase(name);
                continue;
            }
            others_.erase(name);
            // No core here holds the name now, so an entry the fleet has for it shows through
            // again.
            if (auto far = hub_.fleetRooms_.find(name); far != hub_.fleetRooms_.end()) others_[name] = far->second;
        }
    }
    seenVersion_ = version;
    seenFleetVersion_ = fleetVersion;
    return true;
}

// Call with the mutex held. Hub rooms go in second to take precedence: a sibling's room replaces
// the fleet's entry, and this core's own removes it.
void LocalDirectory::rebuild() {
    others_.clear();
    for (const auto& [name, d] : hub_.fleetRooms_) others_.emplace(name, d);
    for (const auto& [name, d] : hub_.rooms_)
        if (d.worker != worker_) others_[name] = d;
        else others_.erase(name);
}

std::optional<DirectoryPresence> LocalDirectory::findUser(const std::string& userId) const {
    std::lock_guard lock(hub_.mutex_);
    std::optional<DirectoryPresence> found;
    for (std::size_t k = 0; k < hub_.cores_.size(); ++k) {
        if (static_cast<int>(k) == worker_) continue;
        for (const DirectoryPresence& p : hub_.cores_[k].presence) {
            if (p.userId != userId) continue;
            if (!p.roomName.empty()) return p;
            // Only a fallback, as a later entry may have the player in a room.
            found = p;
        }
    }
    if (hub_.fleet_) {
        std::optional<DirectoryPresence> far = hub_.fleet_->findUser(userId);
        // Against a sibling's lobby entry the fleet's wins only if it names a room; with nothing
        // found here it is taken either way.
        if (far && (!found || !far->roomName.empty())) return far;
    }
    return found;
}

DirectoryCounts LocalDirectory::othersCounts() const {
    std::lock_guard lock(hub_.mutex_);
    DirectoryCounts sum = hub_.fleet_ ? hub_.fleet_->othersCounts() : DirectoryCounts{};
    for (std::size_t k = 0; k < hub_.cores_.size(); ++k) {
        if (static_cast<int>(k) == worker_) continue;
        const DirectoryCounts& c = hub_.cores_[k].counts;
        sum.peersOnline += c.peersOnline, sum.rooms += c.rooms, sum.playersInRooms += c.playersInRooms;
    }
    return sum;
}

} // namespace kv::server
