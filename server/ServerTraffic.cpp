// What players send each other inside a room: network messages (buffered ones kept for later
// joiners), networked creations and removals, and streams.

#include "server/ServerCore.h"

#include <algorithm>
#include <cmath>

#include "engine/net/protocol/TextRules.h"

namespace kv::server {

using namespace kv::net;

namespace {

// Checks what a player sends, encodes it once and passes it to the others in the room. What later
// joiners need is also kept in r.cache: buffered messages, creations, and removals of parts and
// scene views. r.viewOwners records who owns each created view and has to change together with the
// cache. The handlers share scratch_ and scratchPeers_, so what these hold lasts only until the
// next use. Messages, creations and removals are validated, encoded and measured before the room
// changes, so a refused one leaves no trace.
bool finite(Vec3f v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(Quatf q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

} // namespace

// The index must be that of a creation. Its view ids are copied because erasing the entry ends the
// life of c, and the sweep below still needs them. If an object with views 7 and 8 goes, a
// buffered message to 8 and a kept removal of 8 go too. The sweep can shift other entries, so
// indexes held by the caller are no longer valid.
void ServerCore::removeCreation(Room& r, std::size_t index) {
    CachedItem& c = r.cache[index];
    std::vector<std::int32_t> views = c.viewIds;
    for (std::int32_t v : views) r.viewOwners.erase(v);
    r.cache.erase(r.cache.begin() + static_cast<std::ptrdiff_t>(index));
    // Buffered messages aimed at a removed view go with it, and so do removals of its parts.
    std::erase_if(r.cache, [&](const CachedItem& m) {
        return (m.kind == CachedItem::Kind::Message || m.kind == CachedItem::Kind::PartRemoval) &&
               std::find(views.begin(), views.end(), m.viewIds.front()) != views.end();
    });
}

// Adds the first view id of each removed creation to removedRoots, without clearing it; the caller
// tells the clients. Every restart from 0 follows a removal, so the cache shrinks each time and
// the loop ends.
void ServerCore::removeCreationsIf(Room& r, const std::function<bool(const CachedItem&)>& gone,
                                   std::vector<std::int32_t>& removedRoots) {
    for (std::size_t i = 0; i < r.cache.size();) {
        if (r.cache[i].kind == CachedItem::Kind::Creation && gone(r.cache[i])) {
            removedRoots.push_back(r.cache[i].viewIds.front());
            removeCreation(r, i);
            i = 0;  // removeCreation may have erased earlier entries too
        } else {
            ++i;
        }
    }
}

// Room objects the actor made stay, and so do the part and scene removals it caused: later joiners
// must still see those things gone. Its buffered messages go, whatever view they were aimed at.
void ServerCore::removeCacheOf(Room& r, std::int32_t actor, std::vector<std::int32_t>& removedRoots) {
    removeCreationsIf(r, [&](const CachedItem& c) { return c.owner == actor && !c.roomObject; }, removedRoots);
    std::erase_if(r.cache, [&](const CachedItem& m) { return m.kind == CachedItem::Kind::Message && m.owner == actor; });
}

void ServerCore::on(Peer& p, const c2s::SendMessage& m) {
    using M = c2s::SendMessage;
    Room* rp = requireRoom(p, messageType<M>());
    if (!rp) return;
    Room& r = *rp;
    if (m.name.empty() || !isPlainText(m.name, limits::MaxOperationName))
        return fail<M>(p, ErrorCode::BadRequest, "bad operation name");
    for (const Arg& a : m.args)
        if (!argTextsArePlain(a, limits::MaxStringArg))
            return fail<M>(p, ErrorCode::BadRequest, "message text has control characters");
    bool buffered = m.target == Target::AllBuffered || m.target == Target::OthersBuffered;
    // A first look with size 0 turns away a full room before any encoding is done. The real size
    // is known only after encoding, so the check is made again below.
    if (buffered && !cacheFits(r, 0)) return fail<M>(p, ErrorCode::Full, "the room keeps no more buffered messages");

    // The sender is the connection's actor; nothing in the request can name another.
    s2c::Message out{p.actor, m.viewId, m.name, m.target, m.args, serverTimeMs()};
    std::string err;
    if (!encode(ServerMessage(std::move(out)), scratch_, &err)) return fail<M>(p, ErrorCode::BadRequest, err);
    std::vector<PeerId>& to = scratchPeers_;
    to.clear();
    switch (m.target) {
    case Target::All:
    case Target::AllBuffered:
        for (const RoomMember& mem : r.members) to.push_back(mem.peer);
        break;
    case Target::Others:
    case Target::OthersBuffered:
        for (const RoomMember& mem : r.members)
            if (mem.peer != p.id) to.push_back(mem.peer);
        break;
    case Target::MasterClient:
        // The sender gets its own message back if it is the master client. If the master is not
        // among the members, the message goes to nobody.
        if (const RoomMember* master = r.member(r.master)) to.push_back(master->peer);
        break;
    }
    if (buffered && !cacheFits(r, scratch_.size()))
        return fail<M>(p, ErrorCode::Full, "the room keeps no more buffered messages");
    // The class name is needed because the local variable out hides the member function of that
    // name.
    if (!buffered) return ServerCore::out(to, scratch_, Channel::Reliable);
    // The message is kept before it is sent, so that sending can use the stored packet. It is kept
    // even when nobody else is there to receive it now.
    r.keep({CachedItem::Kind::Message, p.actor, {m.viewId}, packetOf(scratch_)});
    ServerCore::out(to, scratch_, Channel::Reliable, &r.cache.back().packet);
}

void ServerCore::on(Peer& p, const c2s::Instantiate& m) {
    using M = c2s::Instantiate;
    Room* rp = requireRoom(p, messageType<M>());
    if (!rp) return;
    Room& r = *rp;
    if (m.templateName.empty() || !isPlainText(m.templateName, limits::MaxTemplateName))
        return fail<M>(p, ErrorCode::BadRequest, "bad template name");
    if (m.viewIds.empty()) return fail<M>(p, ErrorCode::BadRequest, "a created object needs a view id");
    // Each actor owns the ids strictly between its number times ViewsPerActor and the next
    // multiple. If ViewsPerActor were 1000, actor 3 could use 3001 to 3999. The 64-bit product
    // cannot overflow for a large actor number.
    std::int64_t lo = std::int64_t(p.actor) * limits::ViewsPerActor;
    for (std::size_t i = 0; i < m.viewIds.size(); ++i) {
        std::int32_t v = m.viewIds[i];
        if (v <= lo || v >= lo + limits::ViewsPerActor)
            return fail<M>(p, ErrorCode::NotAllowed, "view id " + std::to_string(v) + " is outside actor " +
                                                         std::to_string(p.actor) + "'s range");
        // An id counts as used if the room has it or if it came earlier in this same list, so
        // {3001, 3001} is refused at the second entry.
        if (r.viewOwners.count(v) || std::find(m.viewIds.begin(), m.viewIds.begin() + static_cast<std::ptrdiff_t>(i), v) !=
                                         m.viewIds.begin() + static_cast<std::ptrdiff_t>(i))
            return fail<M>(p, ErrorCode::BadRequest, "view id " + std::to_string(v) + " is in use");
    }
    if (!finite(m.position) || !finite(m.rotation)) return fail<M>(p, ErrorCode::BadRequest, "position or rotation is not finite");
    for (const Arg& a : m.data)
        if (!argTextsArePlain(a, limits::MaxStringArg))
            return fail<M>(p, ErrorCode::BadRequest, "creation data text has control characters");
    if (m.roomObject && r.master != p.actor)
        return fail<M>(p, ErrorCode::NotAllowed, "only the master client can create a room object");
    if (!cacheFits(r, 0)) return fail<M>(p, ErrorCode::Full, "the room keeps no more created objects");

    s2c::Instantiated out{p.actor, m.templateName, m.position, m.rotation, m.viewIds, m.data, serverTimeMs(), m.roomObject};
    std::string err;
    if (!encode(ServerMessage(std::move(out)), scratch_, &err)) return fail<M>(p, ErrorCode::BadRequest, err);
    if (!cacheFits(r, scratch_.size())) return fail<M>(p, ErrorCode::Full, "the room keeps no more created objects");
    // A room object's views are recorded under 0 instead of an actor. The cached item still names
    // its creator, and its roomObject flag is what keeps it when that player leaves.
    for (std::int32_t v : m.viewIds) r.viewOwners[v] = m.roomObject ? 0 : p.actor;
    r.keep({CachedItem::Kind::Creation, p.actor, m.viewIds, packetOf(scratch_), 0, m.roomObject});
    sendCached(roomPeers(r, p.id), r.cache.back().packet);
}

void ServerCore::on(Peer& p, const c2s::Destroy& m) {
    using M = c2s::Destroy;
    Room* rp = requireRoom(p, messageType<M>());
    if (!rp) return;
    Room& r = *rp;
    for (std::size_t i = 0; i < r.cache.size(); ++i) {
        const CachedItem& c = r.cache[i];
        if (c.kind != CachedItem::Kind::Creation) continue;
        const auto at = std::find(c.viewIds.begin(), c.viewIds.end(), m.viewId);
        if (at == c.viewIds.end()) continue;
        if (r.controllerOf(c) != p.actor && r.master != p.actor)
            return fail<M>(p, ErrorCode::NotAllowed,
                           "only the owner or the master client can remove view " + std::to_string(m.viewId));
        // The first view id stands for the whole object, so removing it takes all the parts along.
        // No removal is kept, since later joiners are no longer sent the creation.
        if (at == c.viewIds.begin()) {
            removeCreation(r, i);
            sendTo(roomPeers(r, p.id), s2c::Destroyed{m.viewId, p.actor});
            return;
        }
        // A part of it (a vehicle's pane or tyre): gone for everyone now and for later joiners.
        for (const CachedItem& k : r.cache)
            if (k.kind == CachedItem::Kind::PartRemoval && k.viewIds.front() == m.viewId) return;
        std::string err;
        if (!encode(ServerMessage(s2c::Destroyed{m.viewId, p.actor}), scratch_, &err))
            return fail<M>(p, ErrorCode::BadRequest, err);
        if (!cacheFits(r, scratch_.size())) return fail<M>(p, ErrorCode::Full, "the room keeps no more removals");
        r.viewOwners.erase(m.viewId);
        // The creation stays in the cache and this removal is kept as well: a later joiner gets
        // the whole object and then loses the part.
        r.keep({CachedItem::Kind::PartRemoval, p.actor, {m.viewId}, packetOf(scratch_)});
        sendCached(roomPeers(r, p.id), r.cache.back().packet);
        return;
    }
    // Ids from 1 up to ViewsPerActor lie below the range of actor 1, so no player's creation can
    // hold them.
    if (m.viewId > 0 && m.viewId < limits::ViewsPerActor) {
        // A view of the scene content (a pre-placed vehicle that died): the master's to remove,
        // for everyone in the room now and for those who join before the next scene load.
        if (r.master != p.actor)
            return fail<M>(p, ErrorCode::NotAllowed, "only the master client can remove scene view " + std::to_string(m.viewId));
        for (const CachedItem& c : r.cache)
            if (c.kind == CachedItem::Kind::SceneRemoval && c.viewIds.front() == m.viewId) return;
        std::string err;
        if (!encode(ServerMessage(s2c::Destroyed{m.viewId, p.actor}), scratch_, &err))
            return fail<M>(p, ErrorCode::BadRequest, err);
        if (!cacheFits(r, scratch_.size()))
            return fail<M>(p, ErrorCode::Full, "the room keeps no more removals");
        // The removal is kept as its own kind because LoadScene clears exactly this kind: the same
        // id may mean something else in the next scene.
        r.keep({CachedItem::Kind::SceneRemoval, p.actor, {m.viewId}, packetOf(scratch_)});
        sendCached(roomPeers(r, p.id), r.cache.back().packet);
        return;
    }
    // Reached by zero and negative ids, and by ids in an actor's range that no creation in the
    // room holds.
    fail<M>(p, ErrorCode::NotFound, "no created object has view id " + std::to_string(m.viewId));
}

void ServerCore::on(Peer& p, const c2s::Stream& m) {
    if (!p.room) return;  // streams are fire-and-forget; a late one after leaving is no fault
    Room& r = *p.room;
    // Data for a view controlled by another actor is dropped without a reply. A controller of 0
    // does not restrict the sender.
    std::int32_t controller = r.controllerOf(m.viewId);
    if (controller != 0 && controller != p.actor) return;  // only a creation's controller streams it
    std::vector<PeerId>& to = scratchPeers_;
    to.clear();
    for (const RoomMember& mem : r.members)
        if (mem.peer != p.id) to.push_back(mem.peer);
    if (to.empty()) return;
    // Stream data is not cached, so later joiners never get it. Data that cannot be encoded is
    // dropped silently.
    if (encode(ServerMessage(s2c::StreamData{p.actor, m.viewId, m.data}), scratch_)) out(to, scratch_, Channel::Stream);
}

} // namespace kv::server
