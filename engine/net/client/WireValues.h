#pragma once
// The room client's conversion between the game's values and the wire's arguments. Object
// references travel as view ids: an object without a network view is sent as nothing, and a
// view id that does not exist here arrives as nothing.

#include "engine/core/Value.h"
#include "engine/net/protocol/Arg.h"

namespace kv {

class RoomClient;

net::Arg toArg(const Value& v);
Value toValue(const net::Arg& a, const RoomClient& client);
// Every float, vector and rotation component of `a` is finite.
bool isFinite(const net::Arg& a);

} // namespace kv
