/*
 * Publishes this server's rooms, counts and players in Redis and keeps a local view of what the
 * other servers publish. claim() wins a name in Redis and records it in mine_; update() and
 * release() change that record first and then the key. refresh() rewrites this server's keys with
 * a new time-to-live, then readOthers() builds a new view of the fleet and swaps it in. Commands
 * go out on the calling thread's own link, with state_ not held.
 */
#include "server/RedisDirectory.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/net/protocol/WireCodec.h"

namespace kv::server {

namespace {

constexpr const char* RoomsKey = "kv:rooms";
constexpr const char* OrderKey = "kv:order";
constexpr const char* ServersKey = "kv:servers";
// Names asked for in one MGET, which bounds the size of a single reply: 1300 names go as 512, 512
// and 276.
constexpr std::size_t MgetChunk = 512;
// What one server publishes of itself.
constexpr std::size_t MaxPresence = 1 << 20;

// Deletes a room key only while this server holds it (the value starts with its location).
constexpr const char* ReleaseScript =
    "local v = redis.call('GET', KEYS[1]) "
    "if v and string.sub(v, 1, string.len(ARGV[1]) + 1) == ARGV[1] .. '\\n' then return redis.call('DEL', KEYS[1]) end "
    "return 0";

// The same io() describes the entry for writing and for reading, so the order of its fields is the
// stored layout. Servers that share one Redis must agree on it.
struct ServerEntry {
    DirectoryCounts counts;
    std::vector<DirectoryPresence> presence;
    template <class IO> void io(IO& io) {
        io.i32(counts.peersOnline), io.i32(counts.rooms), io.i32(counts.playersInRooms);
        io.list(presence, MaxPresence);
    }
};

template <class T> std::string encodeValue(const T& value) {
    net::WireWriter w;
    w.obj(value);
    return std::string(w.buffer().begin(), w.buffer().end());
}

// Bytes left over after the value count as a failure too. Use value only when this returns true.
template <class T> bool decodeValue(std::string_view bytes, T& value) {
    net::WireReader r(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    r.obj(value);
    return r.ok() && r.atEnd();
}

// "LOCATION\nENTRY" -> the entry, checked to name the location it is stored under.
std::optional<DirectoryRoom> decodeRoom(const std::string& value, const std::string& name) {
    // The first newline is the separator; the encoded entry behind it is binary and may hold more
    // of them.
    auto nl = value.find('\n');
    if (nl == std::string::npos) return std::nullopt;
    DirectoryRoom d;
    if (!decodeValue(std::string_view(value).substr(nl + 1), d)) return std::nullopt;
    if (d.location != value.substr(0, nl) || d.info.name != name) return std::nullopt;
    return d;
}

} // namespace

RedisDirectory::RedisDirectory(RedisDirectoryOptions options) : options_(std::move(options)) {
    // At least one second, then kept as whole milliseconds rounded up, in the text form the
    // commands need: 6.0 becomes "6000".
    options_.ttl = std::max(options_.ttl, 1.0);
    ttlText_ = std::to_string(static_cast<long long>(std::ceil(options_.ttl * 1000.0)));
}

// link() gives the connection of the thread that destroys the directory. If that one is not open,
// nothing is sent and the keys run out by themselves.
RedisDirectory::~RedisDirectory() {
    // A clean stop frees this server's names and entry at once instead of at their expiry.
    if (!link().connected()) return;
    // Names are copied first because release() erases from mine_, which would break a loop running
    // over it.
    std::vector<std::string> names;
    for (const auto& [name, d] : mine_) names.push_back(name);
    for (const std::string& name : names) release(name);
    std::string key = "kv:server:" + options_.self;
    link().pipeline({{"DEL", key}, {"ZREM", ServersKey, options_.self}});
}

// The mutex covers only the lookup. The returned reference stays good after it, since each link
// lives on the heap and entries are not removed while the directory exists.
RedisLink& RedisDirectory::link() {
    std::lock_guard lock(linksMutex_);
    std::unique_ptr<RedisLink>& l = links_[std::this_thread::get_id()];
    if (!l) l = std::make_unique<RedisLink>(options_.host, options_.port, 1.0);
    return *l;
}

// A ttl of 6.0 gives 1.0 and a ttl of 1.5 gives 0.5, so while Redis answers, a key is rewritten
// well before it runs out.
double RedisDirectory::refreshInterval() const { return std::min(1.0, options_.ttl / 3.0); }

bool RedisDirectory::connect(std::string* error) { return link().connect(error); }

// Reconnects the calling thread's link if needed. exchange() returns the previous flag, so when
// several threads meet the same outage only the first logs it, and likewise for the recovery.
bool RedisDirectory::linkUp() {
    RedisLink& l = link();
    if (l.connected()) return true;
    std::string err;
    if (l.connect(&err)) {
        if (downLogged_.exchange(false)) Log::info("directory: redis is reachable again");
        return true;
    }
    if (!downLogged_.exchange(true)) Log::warning("directory: " + err + "; rooms of other servers are not shown meanwhile");
    return false;
}

// The location stands in front as plain text so that ReleaseScript can compare the holder without
// decoding the entry.
std::string RedisDirectory::roomValue(const DirectoryRoom& room) const {
    return options_.self + "\n" + encodeValue(room);
}

bool RedisDirectory::claim(const std::string& name, std::uint64_t& order, std::string* error) {
    if (!linkUp()) {
        if (error) *error = "the room directory cannot be reached";
        return false;
    }
    RedisLink& l = link();
    // The number is drawn before the name is won, so a refused claim leaves a gap in the order;
    // numbers still only grow.
    auto counter = l.command({"INCR", OrderKey});
    if (!counter || counter->type != RedisReply::Type::Integer) {
        if (error) *error = "the room directory cannot be reached";
        return false;
    }
    DirectoryRoom d;
    d.location = options_.self;
    d.order = static_cast<std::uint64_t>(counter->integer);
    d.info.name = name;
    std::string value = roomValue(d), key = roomKey(name), score = std::to_string(counter->integer);
    // NX makes the check and the write one step: when two servers claim a free name together, one
    // gets it and the other gets Nil. In that case error stays untouched, which sets a taken name
    // apart from an unreachable directory.
    auto set = l.command({"SET", key, value, "NX", "PX", ttlText_});
    if (!set) {
        if (error) *error = "the room directory cannot be reached";
        return false;
    }
    if (set->type == RedisReply::Type::Nil) return false;  // another server holds the name
    // Done after the key is written, because readers prune a listed name whose key they cannot
    // find.
    l.command({"ZADD", RoomsKey, score, name});
    order = d.order;
    std::lock_guard lock(state_);
    // From here on refresh() renews the key. The entry carries just location, order and name until
    // update() supplies the rest.
    mine_[name] = d;
    return true;
}

void RedisDirectory::update(const std::string& name, const DirectoryRoom& room) {
    {
        std::lock_guard lock(state_);
        auto it = mine_.find(name);
        if (it == mine_.end()) return;
        // Stored even when the link is down; the next refresh that gets through then publishes it.
        it->second = room;
    }
    // Written at once: other servers' joins by name and lists see it from the next read on.
    RedisLink& l = link();
    // XX writes only over an existing key, so an update does not create one that has expired.
    // Checking connected() instead of linkUp() spares the caller a connection attempt during an
    // outage.
    if (l.connected()) l.command({"SET", roomKey(name), roomValue(room), "XX", "PX", ttlText_});
}

void RedisDirectory::release(const std::string& name) {
    {
        std::lock_guard lock(state_);
        // Erased before Redis is asked, so a refresh that copies mine_ after this no longer renews
        // the key. A name not held here ends the call.
        if (!mine_.erase(name)) return;
    }
    RedisLink& l = link();
    if (!l.connected()) return;  // the entry expires by itself
    std::string key = roomKey(name);
    // The script compares and deletes in one step inside Redis. With a separate GET and DEL,
    // another server could claim the name in between and lose its key.
    l.pipeline({{"EVAL", ReleaseScript, "1", key, options_.self}, {"ZREM", RoomsKey, name}});
}

// Asks Redis directly, so it also finds rooms claimed since the last refresh, this server's own
// included. A free name, a failed link and an entry that does not decode all give nothing.
std::optional<DirectoryRoom> RedisDirectory::locate(const std::string& name) {
    if (!linkUp()) return std::nullopt;
    auto got = link().command({"GET", roomKey(name)});
    if (!got || got->type != RedisReply::Type::String) return std::nullopt;
    return decodeRoom(got->text, name);
}

// The result tells whether the view of the other servers' rooms changed, not whether the refresh
// worked: a failed write returns false as well.
bool RedisDirectory::refresh(double now, const std::vector<DirectoryPresence>& presence, const DirectoryCounts& counts) {
    if (now < nextRefresh_.load() || now < retryAt_.load()) return false;
    nextRefresh_ = now + refreshInterval();
    if (!linkUp()) {
        // A failure waits a full second even where the interval is shorter. With ttl 1.5 and now =
        // 10, nextRefresh_ is 10.5 but the next try comes at 11.
        retryAt_ = now + 1.0;
        std::lock_guard lock(state_);
        // With the view already empty there is nothing to report, so a lasting outage counts as a
        // change once.
        if (others_.empty() && othersPresence_.empty()) return false;
        // Unreachable: the other servers' rooms are not shown rather than shown stale.
        others_.clear();
        othersPresence_.clear();
        othersCounts_ = {};
        return true;
    }
    // This server's part: every room it holds, its counts and its players, with a fresh TTL.
    std::vector<std::string> values;
    values.reserve(mine_.size() + 1);
    std::vector<std::string> keys;
    keys.reserve(mine_.size() + 1);
    std::vector<std::vector<std::string_view>> cmds;
    cmds.reserve(mine_.size() + 2);
    {
        std::lock_guard lock(state_);
        // Encoded under the lock, sent after it is let go.
        for (const auto& [name, d] : mine_) {
            keys.push_back(roomKey(name));
            values.push_back(roomValue(d));
        }
    }
    ServerEntry me{counts, presence};
    if (me.presence.size() > MaxPresence) me.presence.resize(MaxPresence);
    keys.push_back("kv:server:" + options_.self);
    values.push_back(encodeValue(me));
    // cmds holds views into keys and values, so both must be complete by now; a growing vector
    // could move its strings and leave the views dangling.
    for (std::size_t i = 0; i < keys.size(); ++i) cmds.push_back({"SET", keys[i], values[i], "PX", ttlText_});
    // Every server gets the same score, as the sorted set serves here as a plain set.
    std::string zero = "0";
    cmds.push_back({"ZADD", ServersKey, zero, options_.self});
    auto written = link().pipeline(cmds);
    if (!written) {
        retryAt_ = now + 1.0;
        return false;
    }
    return readOthers();
}

// Collects into locals and swaps them in at the end. A failed read returns early and leaves the
// previous view whole.
bool RedisDirectory::readOthers() {
    RedisLink& l = link();
    std::unordered_map<std::string, DirectoryRoom> rooms;
    std::unordered_multimap<std::string, DirectoryPresence> presence;
    DirectoryCounts counts;

    auto names = l.command({"ZRANGE", RoomsKey, "0", "-1"});
    if (!names || names->type != RedisReply::Type::Array) return false;
    std::vector<std::string> stale;
    for (std::size_t at = 0; at < names->elements.size(); at += MgetChunk) {
        std::vector<std::string> keys;
        std::vector<std::string_view> argv{"MGET"};
        std::size_t end = std::min(names->elements.size(), at + MgetChunk);
        keys.reserve(end - at);
        for (std::size_t i = at; i < end; ++i) keys.push_back(roomKey(names->elements[i].text));
        // Views are taken once keys is filled, for its strings must not move any more.
        for (const std::string& k : keys) argv.push_back(k);
        auto values = l.command(argv);
        // Values are matched to names by position, so a reply of another length is unusable.
        if (!values || values->type != RedisReply::Type::Array || values->elements.size() != keys.size()) return false;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            // Positions count from the chunk's start: in the second chunk, i = 3 is name 515.
            const std::string& name = names->elements[at + i].text;
            const RedisReply& v = values->elements[i];
            if (v.type != RedisReply::Type::String) {
                stale.push_back(name);
                continue;
            }
            std::optional<DirectoryRoom> d = decodeRoom(v.text, name);
            // An entry that does not decode is skipped but not pruned, since its key still exists.
            if (!d || d->location == options_.self) continue;
            rooms.emplace(name, std::move(*d));
        }
    }

    auto servers = l.command({"ZRANGE", ServersKey, "0", "-1"});
    if (!servers || servers->type != RedisReply::Type::Array) return false;
    std::vector<std::string> goneServers;
    std::vector<std::string> serverKeys;
    std::vector<std::string_view> argv{"MGET"};
    for (const RedisReply& s : servers->elements) serverKeys.push_back("kv:server:" + s.text);
    for (const std::string& k : serverKeys) argv.push_back(k);
    // MGET without any key is an error in Redis.
    if (!serverKeys.empty()) {
        auto values = l.command(argv);
        if (!values || values->type != RedisReply::Type::Array || values->elements.size() != serverKeys.size()) return false;
        for (std::size_t i = 0; i < serverKeys.size(); ++i) {
            const std::string& loc = servers->elements[i].text;
            const RedisReply& v = values->elements[i];
            if (v.type != RedisReply::Type::String) {
                goneServers.push_back(loc);
                continue;
            }
            if (loc == options_.self) continue;
            ServerEntry e;
            if (!decodeValue(v.text, e)) continue;
            counts.peersOnline += e.counts.peersOnline;
            counts.rooms += e.counts.rooms;
            counts.playersInRooms += e.counts.playersInRooms;
            // One user id may appear under several servers, hence the multimap.
            for (DirectoryPresence& p : e.presence) presence.emplace(p.userId, std::move(p));
        }
    }
    // Names and servers whose keys have expired: their holders are gone.
    std::vector<std::vector<std::string_view>> prune;
    for (const std::string& n : stale) prune.push_back({"ZREM", RoomsKey, n});
    for (const std::string& s : goneServers) prune.push_back({"ZREM", ServersKey, s});
    // The reply is not needed: a name that stays behind is found stale again at the next refresh.
    if (!prune.empty()) l.pipeline(prune);

    // Equal sizes still need the names compared: going from A, B to A, C shows up as C missing
    // from the old view. Presence and counts are replaced below but do not count as a change.
    bool changed = rooms.size() != others_.size();
    if (!changed) {
        for (const auto& [name, d] : rooms) {
            auto it = others_.find(name);
            if (it == others_.end() || it->second.location != d.location || it->second.listed != d.listed ||
                !(it->second.info == d.info) || it->second.randomJoinable != d.randomJoinable) {
                changed = true;
                break;
            }
        }
    }
    // All three are swapped under one lock, so a reader on another thread does not meet a
    // half-replaced map.
    std::lock_guard lock(state_);
    others_ = std::move(rooms);
    othersPresence_ = std::move(presence);
    othersCounts_ = counts;
    return changed;
}

DirectoryCounts RedisDirectory::othersCounts() const {
    std::lock_guard lock(state_);
    return othersCounts_;
}

std::optional<DirectoryPresence> RedisDirectory::findUser(const std::string& userId) const {
    std::lock_guard lock(state_);
    auto [from, to] = othersPresence_.equal_range(userId);
    std::optional<DirectoryPresence> found;
    // An entry that names a room wins over one that does not; without such an entry, the last one
    // seen is returned.
    for (auto it = from; it != to; ++it) {
        if (!it->second.roomName.empty()) return it->second;
        found = it->second;
    }
    return found;
}

} // namespace kv::server
