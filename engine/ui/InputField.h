#pragma once
// A one-line text field. characterLimit counts characters (UTF-8 code points; 0 = no limit).
// Setting a different text notifies onValueChanged; ending an edit notifies onEndEdit.
// Players (and bots, through type()) edit only a focused field; typed control characters are
// dropped. The placeholder, an object of its own with its own text (so screens can translate
// it), is shown exactly while the field is empty.

#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace kv {

class GameObject;

// A click on the field starts editing it.
class InputField : public Selectable, public PointerClickHandler {
public:
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;
    // Shown while the text is empty; set it with setPlaceholder (or call showPlaceholder after
    // setting the field directly).
    Ref<GameObject> placeholder;

    const std::string& text() const { return text_; }
    // Cut to characterLimit; notifies when the text changes.
    void setText(std::string_view t);
    void setTextWithoutNotify(std::string_view t);
    int characterLimit() const { return limit_; }
    // Negative limits read as 0; a shorter limit cuts the text without notification.
    void setCharacterLimit(int limit);
    void setPlaceholder(GameObject* shownWhileEmpty);
    // Shows the placeholder if the text is empty, hides it otherwise.
    void showPlaceholder();

    // Accepting input (being edited).
    bool isFocused() const { return focused_; }
    // Starts editing if the field can be operated.
    void activateInputField();
    // Stops editing and notifies onEndEdit (only if it was being edited).
    void deactivateInputField();
    // Focuses the field and types `chars` at its end as a player would; false when the field
    // cannot be operated.
    bool type(std::string_view chars);
    // Ends the edit as the Return key does.
    void submit() { deactivateInputField(); }

    // Removes the last character as the Backspace key does (while editing).
    void backspace();
    void onPointerClick(PointerEventData&) override { activateInputField(); }
    void onEnable() override { showPlaceholder(); }
    void onDisable() override;

private:
    std::string limited(std::string_view t) const;
    std::string text_;
    int limit_ = 0;
    bool focused_ = false;
};

} // namespace kv
