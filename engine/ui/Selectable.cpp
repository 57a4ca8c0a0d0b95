/*
 * Checks the widget's own switch first, then asks CanvasGroup.
 */
#include "engine/ui/Selectable.h"

#include "engine/ui/CanvasGroup.h"

namespace kv {

bool Selectable::isInteractable() const { return interactable && CanvasGroup::allowsInteraction(gameObject()); }

} // namespace kv
