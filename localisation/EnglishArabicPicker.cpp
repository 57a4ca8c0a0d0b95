/*
 * Shows one entry of a list of panels and remembers the choice. start() reads the stored index,
 * the two toggles move it in memory, and only ConfirmButton() writes it back, so an unconfirmed
 * flip is gone at the next start. A table at the end pairs each picker's row with a function that
 * adds its component, for lookup by class name.
 */
#include "localisation/EnglishArabicPicker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/settings/Settings.h"

namespace kv {

// Null stands for both an index out of range and an entry that is gone, so callers need one check.
GameObject* EnglishArabicPicker::entry(int i) const {
    if (i < 0 || i >= static_cast<int>(characterList.size())) return nullptr;
    return characterList[static_cast<std::size_t>(i)].get();
}

void EnglishArabicPicker::show(int i) {
    if (GameObject* e = entry(i)) e->setActive(true);
}

void EnglishArabicPicker::start() {
    index = Settings::getInt(spec_->key);
    if (spec_->fromChildren) {
        // The children replace whatever list the scene had set.
        characterList.clear();
        for (Transform* c : transform().children()) characterList.emplace_back(&c->gameObject());
    }
    for (const Ref<GameObject>& e : characterList)
        if (e) e->setActive(false);
    // A stored index that names no entry shows nothing until a flip button is pressed.
    show(index);
}

void EnglishArabicPicker::ToggleEnglish() {
    // With no versions there is nothing to flip to.
    if (characterList.empty()) return;
    // Hide the old entry while index still names it; after the assignment it could no longer be
    // found.
    if (GameObject* e = entry(index)) e->setActive(false);
    index = 0;
    show(0);
}

void EnglishArabicPicker::ToggleArabic() {
    if (characterList.empty()) return;
    if (GameObject* e = entry(index)) e->setActive(false);
    // A picker with a single version keeps showing it.
    index = characterList.size() == 1 ? 0 : 1;
    show(index);
}

void EnglishArabicPicker::ConfirmButton() { Settings::setInt(spec_->key, index); }

namespace {
// One instance per picker type, each returning the base pointer, so all fit the table's single
// function type.
template <class P>
EnglishArabicPicker* add(GameObject& o) {
    return o.addComponent<P>();
}
const RegisteredPicker kPickers[] = {
    {&picker::Start_English_Arabic, add<Start_English_Arabic>},
    {&picker::Start_English_Arabic1, add<Start_English_Arabic1>},
    {&picker::Start_English_Arabic2, add<Start_English_Arabic2>},
    {&picker::Start_English_Arabic3, add<Start_English_Arabic3>},
    {&picker::Start_English_Arabic4, add<Start_English_Arabic4>},
    {&picker::Start_English_Arabic5, add<Start_English_Arabic5>},
    {&picker::Start_English_Arabic6, add<Start_English_Arabic6>},
    {&picker::Start_English_Arabic7, add<Start_English_Arabic7>},
    {&picker::Start_English_Arabic8, add<Start_English_Arabic8>},
    {&picker::UI_English_Arabic, add<UI_English_Arabic>},
    {&picker::English_Arabic, add<English_Arabic>},
};
} // namespace

std::span<const RegisteredPicker> englishArabicPickers() { return kPickers; }

// Compares the name's characters exactly; an unknown name adds nothing and gives null.
EnglishArabicPicker* addEnglishArabicPicker(GameObject& object, std::string_view className) {
    for (const RegisteredPicker& p : kPickers)
        if (className == p.spec->className) return p.add(object);
    return nullptr;
}

} // namespace kv
