#pragma once
// The guided missile's steering sensitivity slider: shows the stored "kornetSlider" when it
// wakes and stores every change.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Slider;

class slider_get_value : public Component {
    KV_OPERATIONS(slider_get_value)
public:
    Ref<kv::Slider> Slider;

    void awake() override;
    void onChangeValue();
};

} // namespace kv
