/*
 * Applies a chosen language to the main menu and restores it at the next start. A button and
 * start() both go through apply(), which stores the choice and then sets fonts, texts, layout and,
 * until it is dismissed, the notice. awake() has to come first, because it records the scene's
 * fonts before any language overwrites them. The notice and buildings switches share the
 * component: update() copies their state each frame, and their handlers compare with or refresh
 * that copy before storing it.
 */
#include "localisation/LanguageManager.h"

#include <charconv>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/settings/Settings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "localisation/Texts.h"

namespace kv {

namespace {

using texts::Language;

Toggle* toggleOf(const Ref<GameObject>& o) { return o ? o->getComponent<Toggle>() : nullptr; }

// Any value other than the exact true one counts as not dismissed.
bool noticeDismissed() { return Settings::getString(names::key::Notice.name) == names::truth::True; }

// A failed parse leaves slot untouched, so the -1 set here marks a key without a number: "12"
// gives 12, "abc" gives -1. Parsing stops at the first character that is not a digit, so "12a"
// also gives 12.
int slotOf(std::string_view key) {
    int slot = -1;
    std::from_chars(key.data(), key.data() + key.size(), slot);
    return slot;
}

} // namespace

void LanguageManager::describe(Operations<LanguageManager>& ops) {
    ops.message("arabic", &LanguageManager::arabic);
    ops.message("English", &LanguageManager::English);
    ops.message("russian", &LanguageManager::russian);
    ops.message("Chinese", &LanguageManager::Chinese);
    ops.message("German", &LanguageManager::German);
    ops.message("French", &LanguageManager::French);
    ops.message("Japanese", &LanguageManager::Japanese);
    ops.message("Turkish", &LanguageManager::Turkish);
    ops.message("Spanish", &LanguageManager::Spanish);
    ops.message("Notice", &LanguageManager::Notice);
    ops.message("Buildings", &LanguageManager::Buildings);
}

void LanguageManager::awake() {
    authoredFonts_.clear();
    // A missing slot still gets an empty entry, which keeps both lists on the same index.
    for (const Ref<Text>& slot : GameLanguage) authoredFonts_.push_back(slot ? slot->font : std::string());
    // The 31 elements and their places move by the layout lists, never as a panel's parts.
    insideParts_.record(mirroredInside, [&](const RectTransform* r) {
        // All three lists are searched, so the place markers are matched as well as the elements
        // that move to them.
        for (const auto* list : {&menuOrignal, &menuArabic, &menuEnglish})
            for (const Ref<RectTransform>& e : *list)
                if (e.get() == r) return true;
        return false;
    });
}

void LanguageManager::start() {
    if (!noticeDismissed() && NoticeView) NoticeView->setActive(true);

    const std::string stored = Settings::getString(names::key::Langauge.name);
    // A missing or unknown name applies nothing, and the menu stays as the scene set it up.
    if (std::optional<Language> language = texts::languageNamed(stored)) apply(*language, stored);

    const bool on = Settings::getString(names::key::Bulidings.name) == names::truth::True;
    // Setting a toggle runs Buildings(), which stores the same state; the store below settles it.
    if (Toggle* t = toggleOf(buildingsToggleObject)) t->setIsOn(on);
    if (Toggle* t = toggleOf(buildingsToggleObjectSingalPlayer)) t->setIsOn(on);
    buildingsToggle = on;
    // Also turns a missing or unrecognised value into a definite false one.
    Settings::setString(names::key::Bulidings.name, on ? names::truth::True : names::truth::FalseCapital);

    // Covers the first run, before any language is chosen: the English notice is shown without
    // storing English as the choice. Once apply() has run, the key exists and the notice has
    // already been handled there.
    if (!Settings::hasKey(names::key::Langauge.name) && !noticeDismissed()) showNotice(Language::English);
}

// Only the menu's buildings toggle is polled, since Buildings() sets the single-player one to the
// same state.
void LanguageManager::update() {
    if (Toggle* t = toggleOf(NoticeToggle)) toggle = t->isOn();
    if (Toggle* t = toggleOf(buildingsToggleObject)) buildingsToggle = t->isOn();
}

// In these nine methods the name of the method picks the language and the argument is only stored.
// It should be an exact entry of kLanguageNames, or the next start() will not recognise it and
// will restore nothing.
void LanguageManager::arabic(std::string s) { apply(Language::Arabic, s); }
void LanguageManager::English(std::string s) { apply(Language::English, s); }
void LanguageManager::russian(std::string s) { apply(Language::Russian, s); }
void LanguageManager::Chinese(std::string s) { apply(Language::Chinese, s); }
void LanguageManager::German(std::string s) { apply(Language::German, s); }
void LanguageManager::French(std::string s) { apply(Language::French, s); }
void LanguageManager::Japanese(std::string s) { apply(Language::Japanese, s); }
void LanguageManager::Turkish(std::string s) { apply(Language::Turkish, s); }
void LanguageManager::Spanish(std::string s) { apply(Language::Spanish, s); }

void LanguageManager::apply(Language language, const std::string& stored) {
    Settings::setString(names::key::Langauge.name, stored);
    applyFonts(language);
    applyTexts(language);
    applyLayout(language);
    if (!noticeDismissed()) showNotice(language);
}

// A slot added to the list after awake() has no recorded font, so English gives it an empty font
// name.
void LanguageManager::applyFonts(Language language) {
    for (std::size_t i = 0; i < GameLanguage.size(); ++i) {
        Text* slot = GameLanguage[i].get();
        if (!slot) continue;
        // English puts back the font the scene gave each slot (an Arabic font would stay otherwise).
        if (language == Language::English) slot->font = i < authoredFonts_.size() ? authoredFonts_[i] : std::string();
        else slot->font = language == Language::Arabic ? Font_1 : Font_2;
    }
}

// Each row finds its slot by its key, not by its position: the row with key "12" writes
// GameLanguage[12] wherever it stands in the table. Rows whose key has no number, or names an
// absent slot, are counted and reported in one warning.
void LanguageManager::applyTexts(Language language) {
    const texts::TextTable& table = texts::mainMenuTexts();
    int missing = 0;
    for (std::size_t row = 0; row < table.rows(); ++row) {
        const int slot = slotOf(table.key(row));
        Text* text = slot >= 0 && slot < static_cast<int>(GameLanguage.size())
                         ? GameLanguage[static_cast<std::size_t>(slot)].get()
                         : nullptr;
        if (!text) {
            ++missing;
            continue;
        }
        text->text = std::string(table.text(row, language));
    }
    if (missing > 0)
        Log::warning("LanguageManager: " + std::to_string(missing) + " text slots are missing; their texts are skipped");
}

// Every language but Arabic uses the English places. Positions are copied from the markers, not
// worked out from where an element stands, so switching back needs no undo step. The loop covers
// all 31 indexes even when a list is shorter: with 30 elements, index 30 is counted as missing
// instead of being read out of bounds.
void LanguageManager::applyLayout(Language language) {
    const std::vector<Ref<RectTransform>>& places = language == Language::Arabic ? menuArabic : menuEnglish;
    int missing = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kLayoutElements); ++i) {
        RectTransform* element = i < menuOrignal.size() ? menuOrignal[i].get() : nullptr;
        RectTransform* place = i < places.size() ? places[i].get() : nullptr;
        if (!element || !place) {
            ++missing;
            continue;
        }
        element->transform().setPosition(place->transform().position());
    }
    if (missing > 0)
        Log::warning("LanguageManager: " + std::to_string(missing) +
                     " menu elements or their places are missing; they keep their positions");
    // Called for the other languages too, so that the panels' parts are told when Arabic is left.
    insideParts_.apply(language == Language::Arabic);
}

GameObject* LanguageManager::noticeOf(Language language) const {
    switch (language) {
    case Language::English: return EnglishTextNotice.get();
    case Language::Arabic: return arabicTextNotice.get();
    case Language::Russian: return RussiaTextNotice.get();
    case Language::Chinese: return ChaineseTextNotice.get();
    case Language::German: return GermanTextNotice.get();
    case Language::French: return FrunshTextNotice.get();
    case Language::Japanese: return JapanesTextNotice.get();
    case Language::Turkish: return TurkyTextNotice.get();
    case Language::Spanish: return ISPANSHTextNotice.get();
    }
    // Reached only by a value outside the enumeration. With no default case, a compiler can warn
    // when a new language lacks its notice.
    return nullptr;
}

// The other notices are hidden even if the wanted one is missing; in that case the scroll area
// keeps its previous content.
void LanguageManager::showNotice(Language shown) {
    for (Language l : texts::kLanguages)
        if (GameObject* notice = noticeOf(l); notice && l != shown) notice->setActive(false);
    GameObject* notice = noticeOf(shown);
    if (!notice) return;
    notice->setActive(true);
    rc = Ref<RectTransform>(notice->getComponent<RectTransform>());
    // The scroll area must follow the visible notice, or it would go on scrolling a hidden one.
    if (NoticeScrollrec) NoticeScrollrec->content = rc;
}

void LanguageManager::Notice() {
    // Read again here because the copy from update() may be older than the player's last click.
    if (Toggle* t = toggleOf(NoticeToggle)) toggle = t->isOn();
    if (NoticeView) NoticeView->setActive(false);
    // Closing without the tick stores nothing, so the panel opens again at the next start.
    if (toggle) Settings::setString(names::key::Notice.name, names::truth::True);
}

void LanguageManager::Buildings() {
    // The new state is the toggle's own: the per-frame copy still holds the state from before
    // the change, so the toggle that differs from it is the one that changed.
    Toggle* menu = toggleOf(buildingsToggleObject);
    Toggle* single = toggleOf(buildingsToggleObjectSingalPlayer);
    // Example: the copy is false, the menu toggle is off and the single-player one was just
    // switched on. The first test fails, the second sets the copy to true, and the loop below
    // turns the menu toggle on. If neither differs, the menu toggle decides. The loop sets them
    // without notifying, because a notification would run this handler again.
    if (menu && menu->isOn() != buildingsToggle) buildingsToggle = menu->isOn();
    else if (single && single->isOn() != buildingsToggle) buildingsToggle = single->isOn();
    else if (menu) buildingsToggle = menu->isOn();
    // Both toggles show what is stored.
    for (Toggle* t : {menu, single})
        if (t) t->setIsOnWithoutNotify(buildingsToggle);
    Settings::setString(names::key::Bulidings.name, buildingsToggle ? names::truth::True : names::truth::FalseCapital);
}

} // namespace kv
