#pragma once
// The interface's texts, one table per screen, built from the table files in
// localisation/texts/ (Arabic already in its stored form: presentation forms, visual order).

#include <span>
#include <string_view>

#include "localisation/Language.h"

namespace kv::texts {

class TextTable {
public:
    constexpr TextTable(std::string_view screen, std::span<const std::string_view> keys,
                        std::span<const std::string_view> cells, std::size_t languages)
        : screen_(screen), keys_(keys), cells_(cells), languages_(languages) {}

    std::string_view screen() const { return screen_; }
    std::size_t rows() const { return keys_.size(); }
    // The languages the table has, in the game's order: all nine, or English and Arabic only.
    std::size_t languages() const { return languages_; }
    bool has(Language language) const { return static_cast<std::size_t>(language) < languages_; }
    std::string_view key(std::size_t row) const { return keys_[row]; }
    // The row with this key; rows() when there is none.
    std::size_t find(std::string_view key) const;
    // Empty for a language the table does not have.
    std::string_view text(std::size_t row, Language language) const {
        if (!has(language)) return {};
        return cells_[row * languages_ + static_cast<std::size_t>(language)];
    }
    // The text of the row with this key; empty when the table has no such row.
    std::string_view text(std::string_view key, Language language) const;

private:
    std::string_view screen_;
    std::span<const std::string_view> keys_;
    std::span<const std::string_view> cells_;
    std::size_t languages_;
};

// The main menu and its lobby screens: the language manager's slots, keyed by slot number.
const TextTable& mainMenuTexts();
// The battle's settings panel: "text0".."text4", "driving0".."driving4", "quality0".."quality2".
const TextTable& settingsPanelTexts();
// The battle screen: "start" (the countdown's last word), "ammo" (the ammunition caption),
// "camp" (the camp marker's label on the map), and the screen's own words, each found by its
// English text: the controls' captions, the pause and settings menu, the map's buttons, the
// inventory, the enemy buttons and the death screen.
const TextTable& battleTexts();

// The main menu's language panel: "button" (each language's own name), "notice".
const TextTable& languagePanelTexts();

// The garage's shop: "reward" and "rewardLoading", the advert button's labels.
const TextTable& shopTexts();

// The garage: "tip", the hint under its tabs, the tabs' and buttons' words, and the grids'
// captions ("paintN", "paintNPrice", "soldierN", "soldierNPrice", "pickup", "fourByFour") and
// the balance's caption ("money"), found by their English text.
const TextTable& garageTexts();

// The main menu's how-to-play pages, in English and Arabic only (each page is a pair of panels):
// "PAGE.title" and "PAGE.body" for each page, "title" above every page and "confirm".
const TextTable& howToPlayTexts();

// The main menu's own words besides the slots: "levels", "level1", "level2", "confirm" (the
// level page), "reset", "add" (a friend), "send" (the room chat), "waiting" (for players) and
// "players4" (the room limit of four), "play" (a level), and the hints of the password,
// friend and chat fields: "passwordHint", "friendHint", "chatHint"; the level page's way back
// ("back"), the single-player screen's hundred-enemy battle ("hundred") and the loading
// overlay's caption ("loading"), and the player list's Kick ("kick").
const TextTable& menuLabelTexts();

// Every table, for checks that walk them all.
std::span<const TextTable* const> allTables();

} // namespace kv::texts
