/*
 * Finds texts by key and lists the tables. The lookup is a plain scan that returns the first
 * match, or the row count for none, which `text` turns into an empty text.
 */
#include "localisation/Texts.h"

#include <array>

namespace kv::texts {

std::size_t TextTable::find(std::string_view key) const {
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return i;
    return keys_.size();
}

std::string_view TextTable::text(std::string_view key, Language language) const {
    const std::size_t row = find(key);
    return row < rows() ? text(row, language) : std::string_view{};
}

std::span<const TextTable* const> allTables() {
    // Static because the returned span points into this array.
    static const std::array<const TextTable*, 8> tables{&mainMenuTexts(), &settingsPanelTexts(), &battleTexts(),
                                                        &languagePanelTexts(), &shopTexts(), &garageTexts(),
                                                        &howToPlayTexts(), &menuLabelTexts()};
    return tables;
}

} // namespace kv::texts
