/*
 * Writes the settings panel's captions and list options in the stored language when the panel
 * starts. Each place takes the table key made from a prefix and its index, so the order of
 * captions and options must match the table's: caption 2 takes "text2". Places that are not there
 * are counted and reported in a single warning.
 */
#include "localisation/mapLanguage.h"

#include <string>

#include "battle/names.h"
#include "engine/core/Log.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "localisation/Texts.h"

namespace kv {

void mapLanguage::start() {
    const std::optional<texts::Language> language =
        texts::languageNamed(Settings::getString(names::key::Langauge.name));
    if (!language) return;
    const texts::TextTable& table = texts::settingsPanelTexts();
    int missing = 0;
    auto text = [&](const std::string& key) { return std::string(table.text(key, *language)); };

    for (int i = 0; i < kCaptions; ++i) {
        Text* caption = i < static_cast<int>(GameLanguage.size()) ? GameLanguage[static_cast<std::size_t>(i)].get()
                                                                   : nullptr;
        if (caption) caption->text = text("text" + std::to_string(i));
        else ++missing;
    }
    auto label = [&](Dropdown* list, const char* prefix, int count) {
        for (int i = 0; i < count; ++i) {
            // An absent list counts all its options as missing, 5 for the driving list; options
            // past `count` keep their words.
            if (list && i < static_cast<int>(list->options.size()))
                list->options[static_cast<std::size_t>(i)].text = text(prefix + std::to_string(i));
            else ++missing;
        }
        // Comes after the loop, so that the shown choice is refreshed from its new label.
        if (list) list->refreshShownValue();
    };
    label(dropdownn.get(), "driving", kDrivingOptions);
    label(dropdownQuality.get(), "quality", kQualityOptions);
    if (missing > 0)
        Log::warning("mapLanguage: " + std::to_string(missing) + " captions or options are missing; their texts are skipped");
}

} // namespace kv
