// Creating, joining and leaving rooms, the master client's controls of its room, and scene
// loads.

#include "server/ServerCore.h"

#include <algorithm>

#include "engine/net/protocol/TextRules.h"
#include "server/LobbyFilter.h"
#include "server/Quoted.h"

namespace kv::server {

using namespace kv::net;

// Turns room requests into changes of the room tables and of the peer's place in them, then tells
// the clients concerned. A request for a room may be passed to a sibling core or another server;
// otherwise it ends in enterRoom, after createRoom if the room is new. leaveRoom undoes what
// enterRoom set on the peer: room, actor number, resume token and replay hold. With a directory in
// use, a name is claimed there before its room is made and released when the last member leaves.
// The master client's handlers refuse a bad request before they change the room.
Room* ServerCore::findRoom(const std::string& name) {
    auto it = rooms_.find(name);
    return it == rooms_.end() ? nullptr : it->second.get();
}

// A closed or full room is refused before the password is looked at, so such a request costs no
// password try. Actor numbers only count up in enterRoom, so a room that has used the last one
// takes nobody new even with free places. Nothing is sent here: the caller gets a code and its
// text, or None with an empty text.
std::pair<ErrorCode, std::string> ServerCore::joinCheck(Peer& p, const Room& r, const std::string& password) {
    if (!r.open || r.nextActor > limits::MaxActorNumber) return {ErrorCode::Closed, "room " + quoted(r.name) + " is closed"};
    if (r.full()) return {ErrorCode::Full, "room " + quoted(r.name) + " is full"};
    if (r.password) {
        // Asking with no password guesses nothing: the player is told that one is needed (a room
        // joined by its name alone may have one) and spends no try.
        if (password.empty()) return {ErrorCode::WrongPassword, "room " + quoted(r.name) + " needs a password"};
        // Wrong guesses spend the address's tries; with none left, no password is checked.
        if (!addresses_->passwordTriesLeft(p.address, now_))
            return {ErrorCode::TooManyAttempts, "too many wrong passwords; try again later"};
        if (!r.password->matches(password)) {
            addresses_->wrongPassword(p.address, now_);
            return {ErrorCode::WrongPassword, "wrong password"};
        }
    }
    return {ErrorCode::None, {}};
}

// Gets the new room's place in the listing order along with the right to its name. Without a
// directory the order is a local counter, and the caller must already have looked for the name in
// rooms_. On false the peer has been answered, so the caller just returns. An empty err from the
// directory means that the name is taken; a text means that the claim itself failed.
bool ServerCore::claimName(Peer& p, std::uint8_t request, const std::string& name, std::uint64_t& order) {
    if (!directory_) {
        order = nextRoomOrder_++;
        return true;
    }
    std::string err;
    if (directory_->claim(name, order, &err)) return true;
    if (err.empty()) fail(p, request, ErrorCode::NameTaken, "a room named " + quoted(name) + " exists");
    else fail(p, request, ErrorCode::Full, "rooms cannot be created now: " + err);
    return false;
}

// True means that the client has been told where to go and the request is finished. A directory
// entry that names this server counts as not found, since sending the client back here would only
// make it ask again.
bool ServerCore::sendElsewhere(Peer& p, const std::string& name) {
    if (!directory_) return false;
    std::optional<DirectoryRoom> d = directory_->locate(name);
    if (!d || d->location == directory_->self()) return false;
    logLine(who(p) + " sent to " + quoted(d->location) + " for room " + quoted(name));
    send(p.id, s2c::RoomElsewhere{name, d->location});
    return true;
}

// Chooses a home for a room that does not exist yet, where sendElsewhere looks up one that does.
// An empty answer from placement_, or this server's own address, means that the room is made here.
bool ServerCore::placeElsewhere(Peer& p, const std::string& name) {
    if (!directory_ || !placement_) return false;
    std::string where = placement_(name);
    if (where.empty() || where == directory_->self()) return false;
    send(p.id, s2c::RoomElsewhere{name, where});
    return true;
}

// The name must not be in rooms_ yet: emplace would then drop the new room, and both roomOrder_
// and the returned pointer would point at freed memory. The raw pointer stays good after the move
// because the Room itself stays where it is on the heap; only its ownership passes to rooms_.
Room* ServerCore::createRoom(Peer& p, std::string name, const RoomOptions& o, const LobbyRef& lobby, std::uint64_t order) {
    auto room = std::make_unique<Room>();
    room->name = std::move(name);
    room->lobby = lobby;
    room->order = order;
    int cap = config_.maxPlayersPerRoom;
    // Zero, a negative number or anything above the server's cap means the cap. With a cap of 20,
    // a request for 0 or 50 gives 20, and a request for 8 gives 8.
    room->maxPlayers = (o.maxPlayers <= 0 || o.maxPlayers > cap) ? cap : o.maxPlayers;
    room->open = o.open;
    room->visible = o.visible;
    room->publishUserId = o.publishUserId;
    for (const auto& [k, v] : o.props) putProp(room->props, k, v);
    for (const std::string& k : o.lobbyKeys)
        if (std::find(room->lobbyKeys.begin(), room->lobbyKeys.end(), k) == room->lobbyKeys.end()) room->lobbyKeys.push_back(k);
    if (!o.password.empty()) room->password = PasswordHash::make(o.password);
    Room* r = room.get();
    roomOrder_[r->order] = r;
    rooms_.emplace(r->name, std::move(room));
    if (siblings_) ++siblings_->rooms();
    logLine(who(p) + " created room " + quoted(r->name) + (r->password ? " (with a password)" : ""));
    return r;
}

// The caller has checked that the peer is in no room and that this one may be entered; nothing is
// refused here. The joiner gets CreatedRoom if it made the room, then JoinedRoom, then the replay,
// so it knows the room before the room's kept content arrives.
void ServerCore::enterRoom(Peer& p, Room& r, bool created) {
    leaveLobby(p);
    presenceDirty_ = true;
    p.room = &r;
    p.actor = r.nextActor++;
    r.members.push_back({p.id, p.actor});
    // Master 0 means that the room has none yet, so the first to enter a new room becomes its
    // master.
    if (r.master == 0) r.master = p.actor;
    passMasterIfAway(r);

    if (created) send(p.id, s2c::CreatedRoom{r.name});
    s2c::JoinedRoom j;
    j.name = r.name;
    j.props = r.props;
    j.lobbyKeys = r.lobbyKeys;
    j.maxPlayers = r.maxPlayers;
    j.open = r.open, j.visible = r.visible, j.hasPassword = r.password.has_value(), j.publishUserId = r.publishUserId;
    // The joiner is already in r.members, so the list it gets includes itself. User ids are left
    // blank unless the room publishes them, here and in the PlayerEntered message below.
    for (const RoomMember& m : r.members) {
        const Peer& q = peers_[m.peer];
        j.players.push_back({m.actor, q.nickname, r.publishUserId ? q.userId : std::string(), q.props});
    }
    j.localActor = p.actor;
    j.masterActor = r.master;
    j.scene = r.scene;
    p.resumeToken = issueToken();
    byToken_[p.resumeToken] = p.id;
    j.resumeToken = p.resumeToken;
    send(p.id, j);
    // What the room kept follows, paced within the joiner's budget; room traffic that comes
    // meanwhile is held and follows the replay.
    p.hold = Peer::Hold::Replay;
    ++holding_;
    p.replayNext = 0;
    // The replay's end is fixed now: with nextSeq at 8 it runs up to item 7. An item kept later
    // reaches the joiner as held live traffic, so a moving end would deliver it twice.
    p.replayLast = r.nextSeq - 1;
    pumpReplay(p);

    PlayerInfo info{p.actor, p.nickname, r.publishUserId ? p.userId : std::string(), p.props};
    sendTo(roomPeers(r, p.id), s2c::PlayerEntered{info});
    noteListing(r);
    logLine(who(p) + " joined room " + quoted(r.name) + " as actor " + std::to_string(p.actor));
}

// Does nothing for a peer that is in no room. The room and the actor number are copied out first,
// because the peer's fields are cleared early while the cleanup and the messages below still need
// both.
void ServerCore::leaveRoom(Peer& p, const char* why) {
    Room* rp = p.room;
    if (!rp) return;
    Room& r = *rp;
    std::int32_t actor = p.actor;
    presenceDirty_ = true;
    std::erase_if(r.members, [&](const RoomMember& m) { return m.actor == actor; });
    p.room = nullptr;
    p.actor = 0;
    byToken_.erase(p.resumeToken);
    // Both tokens are dropped before the peer's copy is cleared, so neither can lead back to a
    // place that no longer exists.
    forgetPriorToken(p);
    p.resumeToken.clear();
    p.unacked.clear();  // no place is left to resume
    p.unackedBytes = 0;
    if (p.hold == Peer::Hold::Replay) {
        // What was held behind the replay belongs to the room just left.
        p.hold = Peer::Hold::None;
        --holding_;
        p.held.clear();
        p.heldBytes = 0;
    }
    logLine(who(p) + " left room " + quoted(r.name) + " (" + why + ")");

    std::vector<std::int32_t> removed;
    removeCacheOf(r, actor, removed);
    if (r.members.empty()) {
        // The listing has to be updated while the room still exists, and the directory and
        // roomOrder_ entries are removed by its name and order. Erasing from rooms_ destroys the
        // room, so it comes last.
        r.visible = false;  // makes noteListing send the removal
        noteListing(r);
        logLine("room " + quoted(r.name) + " closed (empty)");
        if (directory_) directory_->release(r.name);
        roomOrder_.erase(r.order);
        if (siblings_) --siblings_->rooms();
        rooms_.erase(r.name);  // r is gone after this
        return;
    }
    std::vector<PeerId> rest = roomPeers(r);
    // The others hear of the removed objects before they hear that the player left. The peer is
    // out of r.members by now, so it gets none of these messages.
    for (std::int32_t v : removed) sendTo(rest, s2c::Destroyed{v, 0});
    sendTo(rest, s2c::PlayerLeft{actor});
    if (r.master == actor) {
        // The lowest actor number that is present takes over. If master 2 leaves actors 3 (away)
        // and 5, then 5 is chosen; if 5 is away too, 3 is.
        r.master = r.lowestPresentActor();
        if (r.master == 0) r.master = r.lowestActor();  // everyone is away: the first back takes it
        sendTo(rest, s2c::MasterSwitched{r.master});
        logLine("room " + quoted(r.name) + ": actor " + std::to_string(r.master) + " is the master client now");
    }
    noteListing(r);
}

void ServerCore::on(Peer& p, const c2s::CreateRoom& m) {
    using M = c2s::CreateRoom;
    if (p.room) return fail<M>(p, ErrorCode::BadRequest, "already in a room");
    if (!allowJoin(p, messageType<M>())) return;
    if (placeElsewhere(p, m.name)) return;
    std::string name = m.name;
    bool generated = name.empty();
    // Siblings number the names they make in turn, so no two make the same.
    auto nextName = [&] {
        std::uint64_t n = ++generatedNames_;
        // With 4 siblings, the one whose self() is 1 turns its counts 1, 2, 3 into room-2, room-6,
        // room-10. Each sibling thus keeps to its own remainder.
        if (siblings_) n = (n - 1) * static_cast<std::uint64_t>(siblings_->count()) + static_cast<std::uint64_t>(siblings_->self()) + 1;
        return "room-" + std::to_string(n);
    };
    if (generated) {
        // A player may have picked a name of this form by hand, so names already in use here are
        // skipped.
        do name = nextName();
        while (rooms_.count(name));
    }
    if (!isPlainText(name, limits::MaxRoomName)) return fail<M>(p, ErrorCode::BadRequest, "bad room name");
    if (rooms_.count(name)) return fail<M>(p, ErrorCode::NameTaken, "a room named " + quoted(name) + " exists");
    if (roomsHeld() >= config_.maxRooms)
        return fail<M>(p, ErrorCode::Full, "the server's room limit is reached");
    if (std::string e = checkOptions(m.options); !e.empty()) return fail<M>(p, ErrorCode::BadRequest, e);
    LobbyRef lobby = lobbyFor(p, m.lobby);
    if (!isPlainText(lobby.name, limits::MaxLobbyName)) return fail<M>(p, ErrorCode::BadRequest, "bad lobby name");
    // The claim is the last step that can refuse. A check that failed after it would leave the
    // name taken in the directory with no room behind it.
    std::uint64_t order = 0;
    if (generated && directory_) {
        // Another server may have made the same name: take the next until one is free.
        std::string err;
        int tries = 0;
        while (!directory_->claim(name, order, &err)) {
            // An error text ends the search at once, since another name would not help. Otherwise
            // the 32nd taken name ends it, so the loop cannot run on.
            if (!err.empty() || ++tries == 32)
                return fail<M>(p, ErrorCode::Full, "rooms cannot be created now: " + (err.empty() ? "no free name" : err));
            do name = nextName();
            while (rooms_.count(name));
        }
    } else if (!claimName(p, messageType<M>(), name, order)) {
        return;
    }
    Room* r = createRoom(p, std::move(name), m.options, lobby, order);
    enterRoom(p, *r, true);
}

void ServerCore::on(Peer& p, const c2s::JoinRoom& m) {
    using M = c2s::JoinRoom;
    if (p.room) return fail<M>(p, ErrorCode::BadRequest, "already in a room");
    if (!allowJoin(p, messageType<M>())) return;
    // The search widens step by step: this core's rooms, then a sibling core, then another server.
    // A step that takes the request over returns true and ends it here.
    Room* r = findRoom(m.name);
    if (!r && handOver(p, m, siblingOf(m.name))) return;
    if (!r && sendElsewhere(p, m.name)) return;
    if (!r) return fail<M>(p, ErrorCode::NotFound, "room " + quoted(m.name) + " not found");
    auto [code, why] = joinCheck(p, *r, m.password);
    if (code != ErrorCode::None) return fail<M>(p, code, why);
    enterRoom(p, *r, false);
}

void ServerCore::on(Peer& p, const c2s::JoinOrCreate& m) {
    using M = c2s::JoinOrCreate;
    if (p.room) return fail<M>(p, ErrorCode::BadRequest, "already in a room");
    if (!allowJoin(p, messageType<M>())) return;
    if (m.name.empty() || !isPlainText(m.name, limits::MaxRoomName)) return fail<M>(p, ErrorCode::BadRequest, "bad room name");
    if (Room* r = findRoom(m.name)) {
        // The password in the options serves both cases: here it is the guess for the existing
        // room, and below it becomes the password of a new one.
        auto [code, why] = joinCheck(p, *r, m.options.password);
        if (code != ErrorCode::None) return fail<M>(p, code, why);
        return enterRoom(p, *r, false);
    }
    if (handOver(p, m, siblingOf(m.name))) return;
    if (sendElsewhere(p, m.name) || placeElsewhere(p, m.name)) return;
    if (roomsHeld() >= config_.maxRooms)
        return fail<M>(p, ErrorCode::Full, "the server's room limit is reached");
    if (std::string e = checkOptions(m.options); !e.empty()) return fail<M>(p, ErrorCode::BadRequest, e);
    LobbyRef lobby = lobbyFor(p, m.lobby);
    if (!isPlainText(lobby.name, limits::MaxLobbyName)) return fail<M>(p, ErrorCode::BadRequest, "bad lobby name");
    std::uint64_t order = 0;
    // claimName is not used here because it would answer a taken name with an error, while for
    // this request a taken name means that there is a room to join.
    if (directory_) {
        std::string err;
        if (!directory_->claim(m.name, order, &err)) {
            if (!err.empty()) return fail<M>(p, ErrorCode::Full, "rooms cannot be created now: " + err);
            // Made on a sibling or another server since we looked: join it there.
            if (handOver(p, m, siblingOf(m.name)) || sendElsewhere(p, m.name)) return;
            return fail<M>(p, ErrorCode::NameTaken, "a room named " + quoted(m.name) + " exists");
        }
    } else {
        order = nextRoomOrder_++;
    }
    Room* r = createRoom(p, m.name, m.options, lobby, order);
    enterRoom(p, *r, true);
}

void ServerCore::on(Peer& p, const c2s::JoinRandom& m) {
    using M = c2s::JoinRandom;
    if (p.room) return fail<M>(p, ErrorCode::BadRequest, "already in a room");
    if (!allowJoin(p, messageType<M>())) return;
    if (std::string e = checkProps(m.expected); !e.empty()) return fail<M>(p, ErrorCode::BadRequest, e);
    std::optional<LobbyFilter> filter;
    if (!m.filter.empty()) {
        std::string err;
        filter = LobbyFilter::parse(m.filter, &err);
        if (!filter) return fail<M>(p, ErrorCode::BadRequest, "bad filter " + err);
    }
    LobbyRef lobby = lobbyFor(p, m.lobby);
    // The first listed room that passes every test is taken. An entry is either one of this core's
    // rooms (local set) or one described by remote, and the tests read whichever applies.
    for (const ListedRoom& lr : listedRooms(lobby)) {
        // Random join never picks a room with a password: only someone told it may enter.
        Room* r = lr.local;
        if (r && (r->password || r->nextActor > limits::MaxActorNumber)) continue;
        if (lr.remote && !lr.remote->randomJoinable) continue;
        std::int32_t maxPlayers = r ? r->maxPlayers : lr.remote->info.maxPlayers;
        // The size must match exactly when one is asked for: a request for 8 skips a room for 10.
        // Zero or less accepts any size.
        if (m.maxPlayers > 0 && maxPlayers != m.maxPlayers) continue;
        // Only lobby-visible properties are compared, for local and remote rooms alike. A room
        // that has an expected key but does not list it is passed over.
        PropList listed = r ? r->listedProps() : lr.remote->info.props;
        bool ok = true;
        for (const auto& [k, v] : m.expected) {
            const Arg* have = findProp(listed, k);
            if (!have || !(*have == v)) {
                ok = false;
                break;
            }
        }
        if (!ok || (filter && !filter->matches(listed))) continue;
        // A worker number of 0 or more marks a room on a sibling core, which gets the whole
        // request. Below that, the room is on another server and the client must connect there
        // itself.
        if (!r && lr.remote->worker >= 0 && handOver(p, m, lr.remote->worker)) return;
        if (!r && lr.remote->worker >= 0) continue;  // hopped too often: this core's rooms only
        if (!r) {
            logLine(who(p) + " sent to " + quoted(lr.remote->location) + " for room " + quoted(lr.remote->info.name));
            return send(p.id, s2c::RoomElsewhere{lr.remote->info.name, lr.remote->location});
        }
        return enterRoom(p, *r, false);
    }
    fail<M>(p, ErrorCode::NoMatch, "no room matches");
}

void ServerCore::on(Peer& p, const c2s::LeaveRoom&) {
    if (!requireRoom(p, messageType<c2s::LeaveRoom>())) return;
    leaveRoom(p, "left");
    send(p.id, s2c::LeftRoom{});
}

void ServerCore::on(Peer& p, const c2s::SetRoomProps& m) {
    using M = c2s::SetRoomProps;
    Room* rp = requireMaster(p, messageType<M>(), "change room properties");
    if (!rp) return;
    Room& r = *rp;
    if (std::string e = checkProps(m.props); !e.empty()) return fail<M>(p, ErrorCode::BadRequest, e);
    // The change is built on a copy, so a refused request leaves the room as it was.
    PropList next = r.props;
    for (const auto& [k, v] : m.props) putProp(next, k, v);
    if (encodedSize(next) > limits::MaxRoomPropsBytes) return fail<M>(p, ErrorCode::BadRequest, "room properties too large");
    // listedProps reads the room's own properties, so the new ones are swapped in to be measured
    // and swapped back if they are too large. Nothing has been sent by then.
    std::swap(r.props, next);
    if (encodedSize(r.listedProps()) > limits::MaxListedPropsBytes) {
        std::swap(r.props, next);
        return fail<M>(p, ErrorCode::BadRequest, "lobby-visible properties too large");
    }
    sendTo(roomPeers(r), s2c::RoomPropsChanged{m.props});
    noteListing(r);
}

void ServerCore::on(Peer& p, const c2s::SetRoomFlags& m) {
    using M = c2s::SetRoomFlags;
    Room* rp = requireMaster(p, messageType<M>(), "open, close, show or hide the room");
    if (!rp) return;
    Room& r = *rp;
    if (m.open != FlagChange::Keep) r.open = m.open == FlagChange::On;
    if (m.visible != FlagChange::Keep) r.visible = m.visible == FlagChange::On;
    // The message carries both flags as they now stand, not the change: opening a hidden room with
    // visible set to Keep sends open true and visible false.
    sendTo(roomPeers(r), s2c::RoomFlagsChanged{r.open, r.visible});
    noteListing(r);
}

void ServerCore::on(Peer& p, const c2s::LoadScene& m) {
    using M = c2s::LoadScene;
    Room* rp = requireMaster(p, messageType<M>(), "load a scene for the room");
    if (!rp) return;
    Room& r = *rp;
    if (m.scene.empty() || !isPlainText(m.scene.name, limits::MaxSceneName))
        return fail<M>(p, ErrorCode::BadRequest, "bad scene");
    r.scene = m.scene;
    // The new scene brings its own content: removals of the old one's objects are void, and
    // the room objects made in the old one go with it.
    std::erase_if(r.cache, [](const CachedItem& c) { return c.kind == CachedItem::Kind::SceneRemoval; });
    std::vector<std::int32_t> gone;
    // Objects that players own stay in the cache across the load. Removing a room object also
    // drops the buffered messages and part removals aimed at its views.
    removeCreationsIf(r, [](const CachedItem& c) { return c.roomObject; }, gone);
    for (std::int32_t v : gone) sendTo(roomPeers(r), s2c::Destroyed{v, 0});
    // The removals above go to everyone, the master client included, and before the load. The load
    // goes only to the others, since the master asked for it.
    sendTo(roomPeers(r, p.id), s2c::SceneLoad{m.scene, p.actor});
    logLine("room " + quoted(r.name) + " loads scene " +
            (m.scene.name.empty() ? std::to_string(m.scene.index) : quoted(m.scene.name)));
}

void ServerCore::on(Peer& p, const c2s::Kick& m) {
    using M = c2s::Kick;
    Room* rp = requireMaster(p, messageType<M>(), "kick");
    if (!rp) return;
    Room& r = *rp;
    // The actor is looked up among this room's members only, so a master client cannot reach
    // players of other rooms.
    const RoomMember* target = r.member(m.actor);
    if (!target) return fail<M>(p, ErrorCode::NotFound, "no actor " + std::to_string(m.actor) + " in the room");
    if (m.actor == p.actor) return fail<M>(p, ErrorCode::BadRequest, "the master client cannot kick itself");
    Peer& q = peers_[target->peer];
    logLine(who(q) + " kicked from room " + quoted(r.name) + " by actor " + std::to_string(p.actor));
    drop(q, "kicked");
}

} // namespace kv::server
