#pragma once
// An on-screen stick: a finger or the mouse pressed on it and dragged sets its axes to the
// pointer's offset from the stick's centre, over `radius` pixels (-1 to 1, the length of the
// pair at most 1); lifting the pointer, hiding the stick or removing it sets them back to 0.
// It follows the pointer that pressed it until that one lifts: a second finger landing on it
// meanwhile neither moves it nor lets it go.
// Several axis names may follow one direction ("Horizontal" and "horizontal").

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Name.h"
#include "engine/core/Vec3.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/EventHandlers.h"

namespace kv {

class OnScreenStick : public Component,
                      public PointerDownHandler,
                      public PointerUpHandler,
                      public BeginDragHandler,
                      public DragHandler,
                      public EndDragHandler {
public:
    std::vector<Name> horizontal; // right positive
    std::vector<Name> vertical;   // up positive
    // Pixels from the centre to full travel; 0 or less: half the stick's width.
    float radius = 0;
    InputSource source = InputSource::OnScreen;

    // The axes' values now (0, 0 while nothing holds it).
    Vec2 value() const { return value_; }

    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void onDisable() override;
    void onDestroy() override;

private:
    void moveTo(Vec2 screenPoint);
    void set(Vec2 v);
    void letGo();
    bool held_ = false;
    int pointer_ = 0; // the pointer that holds it, while held
    Vec2 value_{};
};

} // namespace kv
