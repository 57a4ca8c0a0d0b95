// The battle screen in a chosen language: the settings panel's captions and lists, and the camp
// marker's label, as the shipped battle scene shows them.
#include <gtest/gtest.h>

#include "content/Content.h"
#include "content/HudContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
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

} // namespace
