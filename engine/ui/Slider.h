#pragma once
// A value between minValue and maxValue, optionally whole numbers. Setting a different value
// notifies onValueChanged with the value as stored (clamped, rounded); setValueWithoutNotify
// does not. Changing the bounds re-clamps the value, with notification.

#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace kv {

// A press or a drag on the slider moves the value to the pointer's place along it (left end
// minValue, right end maxValue), as a finger does; it follows the pointer that pressed it until
// that one lifts, so a second finger on it meanwhile does not pull it about. `fill`, when set,
// is drawn filled from the left end to the value's place, so a player sees the value.
class Slider : public Selectable, public PointerDownHandler, public PointerUpHandler, public BeginDragHandler, public DragHandler {
public:
    UiEvent<float> onValueChanged;
    Ref<Image> fill;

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
    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onBeginDrag(PointerEventData&) override {}
    void onDrag(PointerEventData& e) override;
    void start() override { showFill(); }
    void onDisable() override { held_ = false; }

private:
    void set(float v, bool notify);
    void showFill();
    bool held_ = false;
    int pointer_ = 0; // the pointer that holds it, while held
    float clampRound(float v) const;
    float value_ = 0, min_ = 0, max_ = 1;
    bool whole_ = false;
};

} // namespace kv
