/*
 * Sends clicks of pointer button 0 through click(), which checks canBeOperated() first.
 */
#include "engine/ui/Button.h"

namespace kv {

bool Button::click() {
    if (!canBeOperated()) return false;
    onClick.invoke();
    return true;
}

void Button::onPointerClick(PointerEventData& e) {
    if (e.button == 0) click();
}

} // namespace kv
