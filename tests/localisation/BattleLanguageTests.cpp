// The battle screen in a chosen language: the settings panel's captions and lists, and the camp
// marker's label, as the shipped battle scene shows them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "content/BattleContent.h"
#include "content/Content.h"
#include "content/HudContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "localisation/Fonts.h"
#include "localisation/Texts.h"
#include "localisation/mapLanguage.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;
using kv::texts::Language;

namespace {

TEST(BattleLanguage, TheSettingsPanelAndTheCampLabelSpeakTheChosenLanguage) {
    Settings::openInMemory();
    Settings::deleteAll();
    content::registerAll();
    Settings::setString("Langauge", "Turkish");
    Settings::setString("Offline", "true");
    TestWorld tw;
    ASSERT_TRUE(tw.world().loadSceneNow(2));
    tw.frames(2);
    const texts::TextTable& panel = texts::settingsPanelTexts();
    EXPECT_EQ(tw.scene().find("Camp Label")->getComponent<Text>()->text, texts::battleTexts().text("camp", Language::Turkish));
    // The room chat's button and hint, in every scene played in a room.
    Transform& chat = *tw.scene().find("Battle Canvas")->transform().find("Room Chat");
    EXPECT_EQ(chat.find("Send")->gameObject().getComponentInChildren<Text>(true)->text,
              texts::menuLabelTexts().text("send", Language::Turkish));
    Text& hint = *chat.find("Placeholder")->gameObject().getComponent<Text>();
    EXPECT_EQ(hint.text, texts::menuLabelTexts().text("chatHint", Language::Turkish));
    EXPECT_EQ(hint.font, texts::kWorldFont.name);

    // The battle's captions speak the language from the start, before the settings are opened.
    mapLanguage* words = tw.scene().findObjectOfType<mapLanguage>();
    ASSERT_NE(words, nullptr) << "the battle carries the settings panel's language switch";
    ASSERT_EQ(words->GameLanguage.size(), 5u);
    ASSERT_TRUE(words->GameLanguage[0]);
    EXPECT_EQ(words->GameLanguage[0]->text, panel.text("text0", Language::Turkish)) << "the Ready button";

    auto press = [&](const char* name) {
        GameObject* o = tw.scene().find(name);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        return b && b->click();
    };
    ASSERT_TRUE(press(content::hud::kPauseButton));
    tw.frames(1);
    ASSERT_TRUE(press(content::hud::kSettingsButton));
    tw.frames(2);
    GameObject* settings = tw.scene().find(content::hud::kSettingsPanel);
    ASSERT_NE(settings, nullptr);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(words->GameLanguage[static_cast<std::size_t>(i)]) << i;
        EXPECT_EQ(words->GameLanguage[static_cast<std::size_t>(i)]->text,
                  panel.text("text" + std::to_string(i), Language::Turkish));
    }
    ASSERT_TRUE(words->dropdownn && words->dropdownQuality);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(words->dropdownn->options.at(static_cast<std::size_t>(i)).text,
                  panel.text("driving" + std::to_string(i), Language::Turkish));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(words->dropdownQuality->options.at(static_cast<std::size_t>(i)).text,
                  panel.text("quality" + std::to_string(i), Language::Turkish));
}

// The battle screens' own words: every control, menu, map, inventory and enemy button, and the
// death screen, in the stored language and its font, with no English word of them left; with no
// language stored, or English, the English words and font stay.
TEST(BattleLanguage, TheBattleScreensOwnWordsSpeakTheChosenLanguage) {
    const texts::TextTable& table = texts::battleTexts();
    // The rows the battle itself writes elsewhere: the countdown, the ammunition and the camp.
    const std::set<std::string> elsewhere = {"start", "ammo", "camp"};
    struct Case {
        const char* stored; // nullptr: never chosen
        Language shown;
        const char* font;
    };
    const Case cases[] = {{"Arabic", Language::Arabic, texts::kArabicFont.name},
                          {"Turkish", Language::Turkish, texts::kWorldFont.name},
                          {"English", Language::English, texts::kLatinFont.name},
                          {nullptr, Language::English, texts::kLatinFont.name}};
    std::set<std::string> seen;
    for (const Case& c : cases)
        for (int scene : {content::kMap1Scene, content::kMap2Scene, content::kSinglePlayerScene}) {
            SCOPED_TRACE(std::string(c.stored ? c.stored : "none") + " in scene " + std::to_string(scene));
            Settings::openInMemory();
            Settings::deleteAll();
            content::registerAll();
            if (c.stored) Settings::setString("Langauge", c.stored);
            Settings::setString("Offline", "true");
            TestWorld tw;
            ASSERT_TRUE(tw.world().loadSceneNow(scene));
            tw.frames(2);
            // The death screen, as the battle creates it where the soldier dies.
            tw.scene().instantiate(*Templates::find(content::kDeathCameraTemplate), {0, 50, 0}, Quat::identity());
            tw.frames(1);
            for (const char* canvas : {"Battle Canvas", "Death Screen"}) {
                GameObject* root = nullptr;
                for (GameObject* o : tw.scene().objects())
                    if (o->name() == canvas) root = o;
                ASSERT_NE(root, nullptr) << canvas;
                for (Text* t : root->getComponentsInChildren<Text>(true))
                    for (std::size_t r = 0; r < table.rows(); ++r) {
                        const std::string key(table.key(r));
                        if (elsewhere.count(key)) continue;
                        if (t->text == table.text(r, c.shown)) {
                            seen.insert(key);
                            EXPECT_EQ(t->font, c.font) << t->gameObject().name() << " " << key;
                        } else if (c.shown != Language::English) {
                            EXPECT_NE(t->text, table.text(r, Language::English))
                                << t->gameObject().name() << " is still English";
                        }
                    }
            }
        }
    for (std::size_t r = 0; r < table.rows(); ++r) {
        const std::string key(table.key(r));
        if (!elsewhere.count(key)) {
            EXPECT_TRUE(seen.count(key)) << key << " names no text of the battle screens";
        }
    }
}

} // namespace
