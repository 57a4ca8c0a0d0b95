#pragma once
// Which pairs the physics world forms, for measuring: normally a trigger that ignores scenery
// (Collider::setIgnoresScenery) meets a collider without a body only when that collider's object
// listens for trigger callbacks; with `on`, every trigger meets all scenery, as before the flag
// existed. Set it before the scene loads.

namespace kv::detail {
void setTriggersMeetAllStatics(bool on);
bool triggersMeetAllStatics();
} // namespace kv::detail
