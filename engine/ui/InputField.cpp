/*
 * Holds the text of an edit field; typing and deleting both go through setText, which cuts to the
 * limit, refreshes the placeholder and notifies listeners when the text differs. Gaining focus
 * opens an edit, and deactivateInputField closes it, also when the field is disabled.
 */
#include "engine/ui/InputField.h"

#include "engine/core/GameObject.h"

namespace kv {
namespace {

bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Cuts a UTF-8 text to at most `limit` code points, never inside a character.
std::string cutToCodePoints(std::string_view t, int limit) {
    if (limit <= 0) return std::string(t);
    std::size_t i = 0;
    int count = 0;
    // Each round takes one lead byte with its continuation bytes: with limit 1, the bytes C3 A9 61
    // give C3 A9.
    while (i < t.size()) {
        if (count == limit) break;
        ++i;
        while (i < t.size() && continuation(static_cast<unsigned char>(t[i]))) ++i;
        ++count;
    }
    return std::string(t.substr(0, i));
}

} // namespace

std::string InputField::limited(std::string_view t) const { return cutToCodePoints(t, limit_); }

void InputField::setText(std::string_view t) {
    std::string next = limited(t);
    if (next == text_) return;
    text_ = std::move(next);
    showPlaceholder();
    onValueChanged.invoke(text_);
}

void InputField::setTextWithoutNotify(std::string_view t) {
    text_ = limited(t);
    showPlaceholder();
}

void InputField::setCharacterLimit(int limit) {
    limit_ = limit < 0 ? 0 : limit;
    text_ = limited(text_);
    showPlaceholder();
}

void InputField::setPlaceholder(GameObject* shownWhileEmpty) {
    placeholder = Ref<GameObject>(shownWhileEmpty);
    showPlaceholder();
}

void InputField::showPlaceholder() {
    if (GameObject* p = placeholder.get()) p->setActive(text_.empty());
}

void InputField::activateInputField() {
    if (canBeOperated()) focused_ = true;
}

void InputField::deactivateInputField() {
    if (!focused_) return;
    // Cleared before the event, so a listener that ends the edit again does not cause a second
    // notification.
    focused_ = false;
    onEndEdit.invoke(text_);
}

bool InputField::type(std::string_view chars) {
    if (!canBeOperated()) return false;
    focused_ = true;
    std::string add;
    for (char ch : chars) {
        unsigned char c = static_cast<unsigned char>(ch);
        // Bytes from 0x80 up pass, so multi-byte characters stay whole.
        if (c < 0x20 || c == 0x7F) continue;
        add.push_back(ch);
    }
    // At the limit the cut gives the old text back, so nobody is notified, yet the call still
    // returns true.
    setText(text_ + add);
    return true;
}

void InputField::onDisable() { deactivateInputField(); }

void InputField::backspace() {
    if (!focused_ || text_.empty()) return;
    std::size_t end = text_.size() - 1;
    while (end > 0 && (static_cast<unsigned char>(text_[end]) & 0xC0) == 0x80) --end; // a whole UTF-8 character
    setText(std::string_view(text_).substr(0, end));
}

} // namespace kv
