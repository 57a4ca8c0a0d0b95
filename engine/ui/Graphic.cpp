/*
 * Looks up the RectTransform beside a graphic afresh on each call.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace kv {

RectTransform* Graphic::rectTransform() const { return gameObject().getComponent<RectTransform>(); }

} // namespace kv
