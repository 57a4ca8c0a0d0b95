/*
 * Puts a screen's texts into a chosen language and gives them the font that goes with it. Fonts
 * are matched by position alone: awake lists them for rows and then fontOnly, and show counts
 * through both in the same order. Rows from addTextsUnder must therefore be in before awake runs,
 * and neither list may be reordered afterwards.
 */
#include "localisation/ScreenLanguage.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"
#include "localisation/Texts.h"

namespace kv {

void ScreenLanguage::describe(Operations<ScreenLanguage>& ops) { ops.message("show", &ScreenLanguage::show); }

int ScreenLanguage::addTextsUnder(GameObject& root, const std::vector<std::string_view>& keys) {
    if (!table) return 0;
    int added = 0;
    // The match is against the exact English words, so this must run before show writes another
    // language. When two keys share the same words, the earlier one in `keys` wins.
    for (Text* t : root.getComponentsInChildren<Text>(true))
        for (std::string_view key : keys)
            if (const std::string_view english = table->text(key, texts::Language::English);
                !english.empty() && t->text == english) {
                rows.push_back({Ref<Text>(t), std::string(key)});
                ++added;
                break;
            }
    return added;
}

void ScreenLanguage::awake() {
    authoredFonts_.clear();
    // A missing text still takes a place, with an empty font, so later ones keep their positions:
    // with 3 rows, fontOnly starts at 3.
    for (const Row& r : rows) authoredFonts_.push_back(r.text ? r.text->font : std::string());
    for (const Ref<Text>& t : fontOnly) authoredFonts_.push_back(t ? t->font : std::string());
}

void ScreenLanguage::start() { show(Settings::getString(names::key::Langauge.name)); }

void ScreenLanguage::show(std::string name) {
    const std::optional<texts::Language> language = texts::languageNamed(name);
    if (!language) return;
    std::size_t next = 0;
    auto giveFont = [&](Text& t) {
        const std::size_t i = next++;
        if (*language == texts::Language::English) {
            if (i < authoredFonts_.size()) t.font = authoredFonts_[i];
        } else {
            t.font = *language == texts::Language::Arabic ? Font_1 : Font_2;
        }
    };
    int missing = 0;
    for (const Row& r : rows) {
        Text* t = r.text.get();
        const std::size_t row = table ? table->find(r.key) : 0;
        if (!t || !table || row == table->rows()) {
            // Passes over this row's font too, or the later texts would get their neighbours'
            // fonts.
            ++next;
            ++missing;
            continue;
        }
        t->text = std::string(table->text(row, *language));
        giveFont(*t);
    }
    for (const Ref<Text>& t : fontOnly) {
        if (t) giveFont(*t);
        else ++next;
    }
    if (missing > 0)
        Log::warning("ScreenLanguage on '" + gameObject().name() + "': " + std::to_string(missing) +
                     " texts or their rows are missing; they keep the scene's words");
}

} // namespace kv
