#pragma once
// A screen's own texts in the stored language: when the screen starts, each of its texts takes
// its row of the screen's table in that language, and every text it names takes the language's
// font. No language stored, or any other value: the scene's texts and fonts stay. A screen that
// changes language while it is shown (the main menu's language buttons) calls `show` with the
// language's name; English then puts back the fonts the scene gave.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class GameObject;
class Text;

namespace texts {
class TextTable;
}

class ScreenLanguage : public Component {
    KV_OPERATIONS(ScreenLanguage)
public:
    struct Row {
        Ref<Text> text;
        std::string key; // the table's row
    };
    const texts::TextTable* table = nullptr;
    std::vector<Row> rows;
    // Texts whose words other components write (in the same language), given the font only.
    std::vector<Ref<Text>> fontOnly;
    std::string Font_1; // Arabic
    std::string Font_2; // the other languages but English

    // Adds a row for every text under `root`, shown or not, that reads the English words of one
    // of `keys`' rows (a screen built with its English words names its texts so); returns how
    // many it added.
    int addTextsUnder(GameObject& root, const std::vector<std::string_view>& keys);

    void awake() override;
    void start() override;
    // Applies the language of that name; any other name changes nothing.
    void show(std::string language);

private:
    // The fonts the scene gave, rows first, then fontOnly.
    std::vector<std::string> authoredFonts_;
};

} // namespace kv
