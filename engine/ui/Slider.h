#pragma once
// A value between minValue and maxValue, optionally whole numbers. Setting a different value
// notifies onValueChanged with the value as stored (clamped, rounded); setValueWithoutNotify
// does not. Changing the bounds re-clamps the value, with notification.

#include "engine/core/Vec3.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace kv {

// A press or a drag on the slider moves the value to the pointer's place along it (left end
// minValue, right end maxValue), as a finger does.
class Slider : public Selectable, public PointerDownHandler, public BeginDragHandler, public DragHandler {
public:
    UiEvent<float> onValueChanged;

    float value() const { return value_; }
    void setValue(float v) { set(v, true); }
    void setValueWithoutNotify(float v) { set(v, false); }
    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void setMinValue(float v);
    void setMaxValue(float v);
    bool wholeNumbers() const { return whole_; }
    void setWholeNumbers(bool on);
    // The value's place between the bounds, 0 to 1 (0 when the bounds are equal).
    float normalizedValue() const;
    void setNormalizedValue(float t);

    // Sets the value from a screen point over the slider; false when it cannot be operated.
    bool moveTo(Vec2 screenPoint);
    void onPointerDown(PointerEventData& e) override { moveTo(e.position); }
    void onBeginDrag(PointerEventData&) override {}
    void onDrag(PointerEventData& e) override { moveTo(e.position); }

private:
    void set(float v, bool notify);
    float clampRound(float v) const;
    float value_ = 0, min_ = 0, max_ = 1;
    bool whole_ = false;
};

} // namespace kv
