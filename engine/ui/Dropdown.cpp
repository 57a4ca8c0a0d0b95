/*
 * Keeps the chosen index, the caption and the change event in step: both setters go through set(),
 * and select() adds the checks for a player's choice.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/ui/Text.h"

namespace kv {

void Dropdown::set(int v, bool notify) {
    if (options.empty()) return;
    v = std::clamp(v, 0, static_cast<int>(options.size()) - 1);
    if (v == value_) return;
    // Value and caption are updated before the event, so listeners see the new state.
    value_ = v;
    refreshShownValue();
    if (notify) onValueChanged.invoke(v);
}

void Dropdown::addOptions(const std::vector<std::string>& texts) {
    for (const std::string& t : texts) options.push_back({t, {}});
    refreshShownValue();
}

void Dropdown::clearOptions() {
    options.clear();
    value_ = 0;
    refreshShownValue();
}

void Dropdown::refreshShownValue() {
    Text* caption = captionText.get();
    if (!caption) return;
    // options is public and may have shrunk below value_; the caption is then empty.
    caption->text = value_ >= 0 && value_ < static_cast<int>(options.size()) ? options[static_cast<std::size_t>(value_)].text
                                                                             : std::string();
}

bool Dropdown::select(int index) {
    // Out-of-range indices are refused here, whereas setValue() clamps them.
    if (!canBeOperated() || index < 0 || index >= static_cast<int>(options.size())) return false;
    setValue(index);
    return true;
}

} // namespace kv
