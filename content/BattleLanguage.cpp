// The battle screen's own words in the stored language: the controls' captions, the pause and
// settings menu with its Quit and Restart, the map's buttons, the inventory, the enemy buttons,
// the opening tip and the death screen. Each text is found by the English words the screen was
// built with.
#include "content/BattleContent.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "localisation/Fonts.h"
#include "localisation/ScreenLanguage.h"
#include "localisation/Texts.h"

namespace kv::content {

void addBattleWords(GameObject& canvas) {
    auto& words = *canvas.addComponent<ScreenLanguage>();
    words.table = &texts::battleTexts();
    words.Font_1 = texts::kArabicFont.name;
    words.Font_2 = texts::kWorldFont.name;
    words.addTextsUnder(canvas, {"fire",     "jump",    "crouch",      "reload",     "sprint",    "camera",   "leave",
                                 "gas",      "brake",   "horn",        "lights",     "out",       "drive",    "gun",
                                 "enter",    "stretcher", "pause",     "settings",   "sensitivity", "cameraLook",
                                 "weaponAim", "music",  "effects",     "back",       "map",       "close",    "enemies",
                                 "nextEnemy", "bag",    "items",       "dragHint",   "gameOver",  "map1",     "playAgain",
                                 "quit",     "restart", "tip"});
    // English is drawn in the interface's Latin font, which English puts back after another language.
    for (const ScreenLanguage::Row& r : words.rows) r.text->font = texts::kLatinFont.name;
}

} // namespace kv::content
