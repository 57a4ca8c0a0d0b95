#pragma once
// A touch-look pad: a finger dragged across it moves its look axes by the drag, `scale` axis
// units per pixel, for the one frame that follows the movement (several movements between two
// frames add up), as the mouse's look does on the desktop. One finger looks at a time: the one
// whose drag it took first, until that finger lifts; others dragged across it meanwhile do
// nothing. Its picture is for fingers only
// (Graphic::touchOnly), so the mouse over it still reaches the game under it.

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Name.h"
#include "engine/core/Vec3.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventHandlers.h"

namespace kv {

class OnScreenLookPad : public Component, public BeginDragHandler, public DragHandler, public EndDragHandler {
public:
    std::vector<Name> horizontal; // right positive
    std::vector<Name> vertical;   // up positive
    float scale = 0.15f;
    InputSource source = InputSource::OnScreen;

    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void onDisable() override;

private:
    bool owned_ = false;
    int pointer_ = 0; // the finger that looks, while owned
    Vec2 pending_{};
    std::uint64_t frame_ = 0;
};

} // namespace kv
