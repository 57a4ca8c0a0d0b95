#include "localisation/ScreenLanguage.h"

#include "battle/names.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Text.h"
#include "localisation/Texts.h"

namespace kv {

void ScreenLanguage::start() {
    const std::optional<texts::Language> language =
        texts::languageNamed(Settings::getString(names::key::Langauge.name));
    if (!language) return;
    auto giveFont = [&](Text& t) {
        if (*language != texts::Language::English) t.font = *language == texts::Language::Arabic ? Font_1 : Font_2;
    };
    int missing = 0;
    for (const Row& r : rows) {
        Text* t = r.text.get();
        const std::size_t row = table ? table->find(r.key) : 0;
        if (!t || !table || row == table->rows()) {
            ++missing;
            continue;
        }
        t->text = std::string(table->text(row, *language));
        giveFont(*t);
    }
    for (const Ref<Text>& t : fontOnly)
        if (t) giveFont(*t);
    if (missing > 0)
        Log::warning("ScreenLanguage on '" + gameObject().name() + "': " + std::to_string(missing) +
                     " texts or their rows are missing; they keep the scene's words");
}

} // namespace kv
