/*
 * Answers read-only questions about a room by scanning its vectors afresh on each call, so nothing
 * here can go stale; actor 0 stands for nobody in the results.
 */
#include "server/Room.h"

namespace kv::server {

net::PropList Room::listedProps() const {
    net::PropList out;
    // The output follows the order of lobbyKeys, and a key that has no property is left out.
    for (const std::string& key : lobbyKeys)
        if (const net::Arg* v = net::findProp(props, key)) out.emplace_back(key, *v);
    return out;
}

net::RoomInfo Room::info() const {
    net::RoomInfo r;
    r.name = name;
    r.playerCount = static_cast<std::int32_t>(members.size());
    r.maxPlayers = maxPlayers;
    r.open = open;
    r.hasPassword = password.has_value();
    r.props = listedProps();
    return r;
}

const RoomMember* Room::member(std::int32_t actor) const {
    for (const RoomMember& m : members)
        if (m.actor == actor) return &m;
    return nullptr;
}

std::int32_t Room::lowestActor() const {
    std::int32_t best = 0;
    for (const RoomMember& m : members)
        if (best == 0 || m.actor < best) best = m.actor;
    return best;
}

std::int32_t Room::lowestPresentActor() const {
    std::int32_t best = 0;
    for (const RoomMember& m : members)
        if (!m.away && (best == 0 || m.actor < best)) best = m.actor;
    return best;
}

std::int32_t Room::controllerOf(std::int32_t viewId) const {
    auto it = viewOwners.find(viewId);
    if (it == viewOwners.end()) return 0;
    // A stored 0 is resolved to the master at the moment of the call, so a master switch needs no
    // rewrite of viewOwners.
    return it->second == 0 ? master : it->second;
}

} // namespace kv::server
