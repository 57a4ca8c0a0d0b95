/*
 * Wraps the row by at most one item per scroll event, comparing the positions of its end children
 * with two cursors.
 */
#include "hud/scorll.h"

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace kv {

void scorll::describe(Operations<scorll>& ops) { ops.message("Movement", &scorll::Movement); }

void scorll::Movement(Vec3) {
    RectTransform* row = panelTr.get();
    Transform* left = leftCursor.get();
    Transform* right = rightCursor.get();
    if (!row || !left || !right) return;
    Transform& t = row->transform();
    Transform* first = t.getChild(0);
    Transform* last = t.getChild(count);
    if (!first || !last) return;
    const Vec2 at = row->anchoredPosition();
    // With size 100, a row at x 300 goes to 200 as its last child moves to the front, offsetting
    // the added item.
    if (first->position().x > left->position().x) {
        row->setAnchoredPosition({at.x - size, at.y});
        last->setAsFirstSibling();
    } else if (last->position().x < right->position().x) {
        first->setAsLastSibling();
        row->setAnchoredPosition({at.x + size, at.y});
    }
}

} // namespace kv
