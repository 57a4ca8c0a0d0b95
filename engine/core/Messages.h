#pragma once
// Named messages: invoke the operation of that name on every component of an object that
// lists it (enabled or not). No receiver is not an error; an inactive object receives
// nothing. Receivers are snapshotted before the loop, so a receiver that adds or removes
// components or objects does not disturb the delivery.

#include <span>

#include "engine/core/Name.h"
#include "engine/core/Operations.h"
#include "engine/core/Value.h"

namespace kv {

class GameObject;
class Component;

// Returns the number of receivers that ran.
int sendMessage(GameObject& obj, Name name, const Value& arg = {});
// The object, then its ancestors nearest first.
int sendMessageUpwards(GameObject& obj, Name name, const Value& arg = {});
// The object and every active descendant.
int broadcastMessage(GameObject& obj, Name name, const Value& arg = {});

// Invokes a network-callable operation on the components of `obj` with the given arguments.
// NotFound when no component lists it for the network; BadArguments when none accepted them.
CallResult invokeNetwork(GameObject& obj, Name name, std::span<const Value> args);

} // namespace kv
