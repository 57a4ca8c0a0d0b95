#pragma once
// The soldier this client plays: the object tagged "Player" whose networked view is this
// client's (offline, or without a view, the first one).

namespace kv {

class GameObject;
class Scene;

// Whether `soldier` is played here (offline, without a view, or its view is this client's).
bool playedHere(const GameObject& soldier);
// The first soldier played here; null when none is.
GameObject* localSoldier(Scene& scene);

} // namespace kv
