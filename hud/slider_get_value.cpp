#include "hud/slider_get_value.h"

#include "battle/names.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Slider.h"

namespace kv {

void slider_get_value::describe(Operations<slider_get_value>& ops) {
    ops.message("onChangeValue", &slider_get_value::onChangeValue);
}

void slider_get_value::awake() {
    // Without its change event: the handler would store the value just read.
    if (kv::Slider* s = Slider.get()) s->setValueWithoutNotify(Settings::getFloat(names::key::kornetSlider.name));
}

void slider_get_value::onChangeValue() {
    if (kv::Slider* s = Slider.get()) Settings::setFloat(names::key::kornetSlider.name, s->value());
}

} // namespace kv
