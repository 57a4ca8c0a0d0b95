/*
 * Shows one child object out of several as the current option and keeps its index in the settings,
 * under the key given by the page's spec. Start builds the list from the children and shows the
 * stored option; select moves the display, selectLabelled also stores the result, and
 * ConfirmButton stores it and may load a scene. Start has to come first, because the list is empty
 * until then. The table at the end creates a page from its class name.
 */
#include "garage/OptionPage.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/settings/Settings.h"

namespace kv {

// Gives null for an index outside the list, so a stored index can be passed in unchecked and the
// caller just tests the result.
GameObject* OptionPage::child(int i) const {
    if (i < 0 || i >= static_cast<int>(characterList.size())) return nullptr;
    return characterList[static_cast<std::size_t>(i)].get();
}

void OptionPage::start() {
    index = Settings::getInt(spec_->key);
    characterList.clear();
    // The order of the children is the numbering of the options, so reordering them in the scene
    // changes what a stored index means.
    for (Transform* c : transform().children()) characterList.emplace_back(&c->gameObject());
    for (auto& c : characterList)
        if (c) c->setActive(false);
    // Pages share keys, so the stored index may be one only another, longer page has.
    if (GameObject* shown = child(index)) shown->setActive(true);
    else
        Log::oncePerScene(LogLevel::Warning, std::string("OptionPage-") + spec_->className,
                          std::string(spec_->className) + ": the stored choice " + std::to_string(index) +
                              " is not on this page; nothing is shown");
}

// Options count from 0, and a number equal to the count wraps to the first. With four children, 3
// shows the last, 4 shows option 0 and 5 is ignored, leaving the current one visible.
void OptionPage::select(int k) {
    const int count = static_cast<int>(characterList.size());
    if (k > 0 && count < k) return;
    if (GameObject* shown = child(index)) shown->setActive(false);
    index = k > 0 && count == k ? 0 : k;
    if (GameObject* shown = child(index)) shown->setActive(true);
}

void OptionPage::selectLabelled(int k, const std::string& skinIndex) {
    // The same bound as in select, tested here first because select does not report a refusal;
    // without it an ignored button would still store its label.
    if (k > 0 && static_cast<int>(characterList.size()) < k) return;
    Settings::setString(names::key::Playerskins.name, skinIndex);
    select(k);
    // Stores index and not k, since select may have wrapped it: with four children, button 4
    // stores 0.
    Settings::setInt(spec_->key, index);
}

void OptionPage::ConfirmButton() {
    // The choice is stored before the scene is loaded, so the next scene can read it. A page whose
    // spec has no confirm scene only stores.
    Settings::setInt(spec_->key, index);
    if (spec_->confirmScene && !world().loadScene(spec_->confirmScene))
        Log::warning(std::string(spec_->className) + ": there is no scene \"" + spec_->confirmScene + "\"");
}

namespace garage {

namespace {
// Gives each page class a plain function of one common type, so that the table can hold them side
// by side.
template <class P>
OptionPage* add(GameObject& o) {
    return o.addComponent<P>();
}
// A page class can be added by name only if it has a row here, and the spec and the class in a row
// must belong together.
const RegisteredPage kPages[] = {
    {&page::Toyota1997_next, add<Toyota1997_next>},
    {&page::Toyota1997_next1, add<Toyota1997_next1>},
    {&page::Toyota_24_next, add<Toyota_24_next>},
    {&page::Toyota_24_next1, add<Toyota_24_next1>},
    {&page::Toyota_271_next, add<Toyota_271_next>},
    {&page::Toyota_271_next1, add<Toyota_271_next1>},
    {&page::Toyota_272_next, add<Toyota_272_next>},
    {&page::Toyota_272_next1, add<Toyota_272_next1>},
    {&page::KVC_next, add<KVC_next>},
    {&page::KVC_next1, add<KVC_next1>},
    {&page::Modara_next, add<Modara_next>},
    {&page::Modara_next1, add<Modara_next1>},
    {&page::Mtishi_next, add<Mtishi_next>},
    {&page::Mtishi_next1, add<Mtishi_next1>},
    {&page::Pickup_next, add<Pickup_next>},
    {&page::Pickup_next1, add<Pickup_next1>},
    {&page::Serlion_next, add<Serlion_next>},
    {&page::Serlion_next1, add<Serlion_next1>},
    {&page::Toyota_16_Guns_Listt, add<Toyota_16_Guns_Listt>},
    {&page::Toyota_1997_Guns_Listt, add<Toyota_1997_Guns_Listt>},
    {&page::Toyota_2013_Guns_Listt, add<Toyota_2013_Guns_Listt>},
    {&page::Toyota_24_2006_Guns_Listt, add<Toyota_24_2006_Guns_Listt>},
    {&page::Toyota_24_Serlion_M, add<Toyota_24_Serlion_M>},
    {&page::KVC_Guns_Listt, add<KVC_Guns_Listt>},
    {&page::KVC_Guns_List, add<KVC_Guns_List>},
    {&page::Modara_Guns_Listt, add<Modara_Guns_Listt>},
    {&page::Mtishi_Guns_Listt, add<Mtishi_Guns_Listt>},
    {&page::cruser1997_Guns_List, add<cruser1997_Guns_List>},
    {&page::CharacterSelection, add<CharacterSelection>},
    {&page::CharacterSelection5, add<CharacterSelection5>},
    {&page::LeveL_1, add<LeveL_1>},
};
} // namespace

// The table lives as long as the program, so the returned span stays valid.
std::span<const RegisteredPage> optionPages() { return kPages; }

// The name must match exactly, including case. An unknown one adds nothing to the object and
// returns null, which the caller has to expect.
OptionPage* addOptionPage(GameObject& page, std::string_view className) {
    for (const RegisteredPage& p : kPages)
        if (className == p.spec->className) return p.add(page);
    Log::warning("there is no option page called \"" + std::string(className) + "\"");
    return nullptr;
}

} // namespace garage

} // namespace kv
