#pragma once
// The two-way pickers: a panel that exists twice, in English (entry 0) and in Arabic (entry 1).
// A picker shows the version last confirmed, flips between the two, and its Confirm button
// stores the shown index under its own key. The eleven pickers are this one component with a
// row of `kEnglishArabicPickers` each (the key, and whether the versions are the picker's own
// children or set by the scene); each keeps its class name as a thin type over its row.

#include <span>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;

struct EnglishArabicPickerSpec {
    const char* className;
    const char* key;
    bool fromChildren; // characterList is the picker's own children, in child order
};

class EnglishArabicPicker : public Component {
public:
    // Entry 0 English, entry 1 Arabic.
    std::vector<Ref<GameObject>> characterList;
    // The entry shown.
    int index = 0;

    const EnglishArabicPickerSpec& spec() const { return *spec_; }

    void start() override;
    void ToggleEnglish();
    void ToggleArabic();
    void ConfirmButton();

protected:
    explicit EnglishArabicPicker(const EnglishArabicPickerSpec& spec) : spec_(&spec) {}
    template <class T> static void describePicker(Operations<T>& ops);

private:
    GameObject* entry(int i) const;
    void show(int i);
    const EnglishArabicPickerSpec* spec_;
};

template <const EnglishArabicPickerSpec& S>
class EnglishArabicPickerOf : public EnglishArabicPicker {
    KV_OPERATIONS(EnglishArabicPickerOf)
public:
    EnglishArabicPickerOf() : EnglishArabicPicker(S) {}
};

template <class T>
void EnglishArabicPicker::describePicker(Operations<T>& ops) {
    ops.message("ToggleEnglish", static_cast<void (T::*)()>(&T::ToggleEnglish));
    ops.message("ToggleArabic", static_cast<void (T::*)()>(&T::ToggleArabic));
    ops.message("ConfirmButton", static_cast<void (T::*)()>(&T::ConfirmButton));
}

template <const EnglishArabicPickerSpec& S>
void EnglishArabicPickerOf<S>::describe(Operations<EnglishArabicPickerOf>& ops) {
    describePicker(ops);
}

namespace picker {
inline constexpr EnglishArabicPickerSpec Start_English_Arabic{"Start_English_Arabic", "Start_English_Arabic", false};
inline constexpr EnglishArabicPickerSpec Start_English_Arabic1{"Start_English_Arabic1", "Start_English_Arabic1", false};
inline constexpr EnglishArabicPickerSpec Start_English_Arabic2{"Start_English_Arabic2", "Start_English_Arabic2", false};
inline constexpr EnglishArabicPickerSpec Start_English_Arabic3{"Start_English_Arabic3", "Start_English_Arabic3", false};
inline constexpr EnglishArabicPickerSpec Start_English_Arabic4{"Start_English_Arabic4", "Start_English_Arabic4", false};
inline constexpr EnglishArabicPickerSpec Start_English_Arabic5{"Start_English_Arabic5", "Start_English_Arabic5", false};
inline constexpr EnglishArabicPickerSpec Start_English_Arabic6{"Start_English_Arabic6", "Start_English_Arabic6", false};
inline constexpr EnglishArabicPickerSpec Start_English_Arabic7{"Start_English_Arabic7", "Start_English_Arabic7", false};
inline constexpr EnglishArabicPickerSpec Start_English_Arabic8{"Start_English_Arabic8", "Start_English_Arabic8", false};
inline constexpr EnglishArabicPickerSpec UI_English_Arabic{"UI_English_Arabic", "UI_English_Arabic", true};
inline constexpr EnglishArabicPickerSpec English_Arabic{"English_Arabic", "English_Arabic", true};
} // namespace picker

#define KV_ENGLISH_ARABIC_PICKER(Name)                                                              \
    class Name final : public EnglishArabicPickerOf<picker::Name> {};
KV_ENGLISH_ARABIC_PICKER(Start_English_Arabic)
KV_ENGLISH_ARABIC_PICKER(Start_English_Arabic1)
KV_ENGLISH_ARABIC_PICKER(Start_English_Arabic2)
KV_ENGLISH_ARABIC_PICKER(Start_English_Arabic3)
KV_ENGLISH_ARABIC_PICKER(Start_English_Arabic4)
KV_ENGLISH_ARABIC_PICKER(Start_English_Arabic5)
KV_ENGLISH_ARABIC_PICKER(Start_English_Arabic6)
KV_ENGLISH_ARABIC_PICKER(Start_English_Arabic7)
KV_ENGLISH_ARABIC_PICKER(Start_English_Arabic8)
KV_ENGLISH_ARABIC_PICKER(UI_English_Arabic)
KV_ENGLISH_ARABIC_PICKER(English_Arabic)
#undef KV_ENGLISH_ARABIC_PICKER

// Every picker by class name, for scene content and tests: adds that picker's component.
struct RegisteredPicker {
    const EnglishArabicPickerSpec* spec;
    EnglishArabicPicker* (*add)(GameObject&);
};
std::span<const RegisteredPicker> englishArabicPickers();
EnglishArabicPicker* addEnglishArabicPicker(GameObject& object, std::string_view className);

} // namespace kv
