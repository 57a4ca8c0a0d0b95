#pragma once
// Who may speak for a vehicle online: its owner, and the player whose soldier sits at its
// wheel (a seated soldier rides under the vehicle's object).

namespace kv {

class GameObject;
class NetworkView;

namespace garage {
// This client may send the vehicle's choices: offline, the owner's copy, or the local
// player's soldier is seated in it.
bool mayActFor(GameObject& vehicle, const NetworkView* view);
// The network message being delivered comes from the owner or from the seated driver's player.
bool senderActsFor(GameObject& vehicle, const NetworkView* view);
} // namespace garage

} // namespace kv
