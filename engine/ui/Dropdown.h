#pragma once
// A drop-down list of options. value is the chosen option's index, kept within the options;
// setting a different value notifies onValueChanged, setValueWithoutNotify does not. With no
// options the value stays as it is. The caption text, when set, shows the chosen option.

#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace kv {

class Text;

class Dropdown : public Selectable {
public:
    struct OptionData {
        std::string text;
        std::string image;
    };

    std::vector<OptionData> options;
    Ref<Text> captionText;
    UiEvent<int> onValueChanged;

    int value() const { return value_; }
    void setValue(int v) { set(v, true); }
    void setValueWithoutNotify(int v) { set(v, false); }
    void addOptions(const std::vector<std::string>& texts);
    // Removes every option; the value goes back to 0 without notification.
    void clearOptions();
    // Writes the chosen option's text into the caption.
    void refreshShownValue();
    // Chooses an option as a player would; false when it cannot be operated or out of range.
    bool select(int index);

private:
    void set(int v, bool notify);
    int value_ = 0;
};

} // namespace kv
