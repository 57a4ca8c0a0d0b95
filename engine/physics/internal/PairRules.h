#pragma once
// Which pairs the physics world forms, for measuring: normally a trigger on a body meets static
// scenery (a collider without a body) only when the scenery's object listens for trigger
// callbacks; with `on`, it meets every static collider, as before. Set it before the scene loads.

namespace kv::detail {
void setTriggersMeetAllStatics(bool on);
bool triggersMeetAllStatics();
} // namespace kv::detail
