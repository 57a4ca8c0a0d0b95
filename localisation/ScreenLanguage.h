#pragma once
// A screen outside the main menu in the stored language: when the screen starts, each of its
// texts takes its row of the screen's table in that language, and every text it names takes
// the language's font. No language stored, or any other value: the scene's texts and fonts stay.
// Read once: a language chosen later shows from the next visit.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class Text;

namespace texts {
class TextTable;
}

class ScreenLanguage : public Component {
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
    std::string Font_2; // the other languages but English, which keeps the scene's fonts

    void start() override;
};

} // namespace kv
