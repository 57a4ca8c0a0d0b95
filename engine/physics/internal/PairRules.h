#pragma once
// The trigger path as it was, for measuring: normally a trigger meets a collider without a body
// only when someone listens (the scenery's object, or the trigger's own object or body object,
// has a trigger callback; Collider::setIgnoresScenery leaves out the trigger's side), and a pair
// of convex objects with a trigger among them is only tested for overlap. With `on`, every
// trigger meets all scenery and every trigger pair goes through Bullet's contact algorithms.
// Set it before the scene loads.

namespace kv::detail {
void setOldTriggerPath(bool on);
bool oldTriggerPath();
} // namespace kv::detail
