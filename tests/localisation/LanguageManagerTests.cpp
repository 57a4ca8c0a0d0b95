// The main menu's language manager on a small menu: the slots, fonts, layout, notice, stored
// key and the buildings toggle, for every language and on the paths a player takes.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/settings/Settings.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "localisation/LanguageManager.h"
#include "localisation/Texts.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;
using kv::texts::Language;

namespace {

// Builds a small stand-alone menu around one LanguageManager and checks what each language choice
// changes: slot texts, fonts, element places, the shown notice and the stored keys. A test sets
// any stored values first, then calls open(), whose single frame lets the manager start and read
// them, and then acts through press(), sendMessage() or a toggle's click. Slots carry this font
// from the start, so a test can tell an untouched or restored slot from one given a language's
// font. A second open() loads a new scene with the same Settings, which is how the tests play a
// later visit.
constexpr const char* kAuthoredFont = "Authored";

class LanguageMenu : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
    }

    // The menu: `slots` text slots (each "scene N" in the authored font), 31 elements at
    // x = i with their places at x = 100 + i (Arabic) and x = 200 + i (English), nine notices,
    // the notice panel with its toggle and scroll view, and the two buildings toggles.
    void open(int slots = LanguageManager::kSlots, int elements = LanguageManager::kLayoutElements) {
        // Each call replaces the scene and points lm at the new manager, so references taken from
        // lm before a reload must not be used after it.
        tw.load([&](Scene& s) {
            GameObject& o = s.createObject("Language Manager");
            lm = o.addComponent<LanguageManager>();
            for (int i = 0; i < slots; ++i) {
                auto* t = s.createObject("slot " + std::to_string(i)).addComponent<Text>();
                t->text = "scene " + std::to_string(i);
                t->font = kAuthoredFont;
                lm->GameLanguage.emplace_back(t);
            }
            lm->Font_1 = "Arabic font";
            lm->Font_2 = "World font";
            // The expectations name the authored font, Font_1 or Font_2 for a slot, so a slot that
            // received this third one would fail its font check.
            lm->Font_3 = "Never";
            auto rect = [&](const std::string& name, float x) {
                GameObject& g = s.createObject(name);
                g.transform().setPosition({x, 7, 0});
                return Ref<RectTransform>(g.addComponent<RectTransform>());
            };
            for (int i = 0; i < elements; ++i) {
                // The three ranges do not meet, so an x value tells which layout is in force:
                // element 30 is at 30 untouched, at 130 for Arabic and at 230 for the other
                // languages.
                lm->menuOrignal.push_back(rect("element " + std::to_string(i), static_cast<float>(i)));
                lm->menuArabic.push_back(rect("arabic place", 100.0f + static_cast<float>(i)));
                lm->menuEnglish.push_back(rect("english place", 200.0f + static_cast<float>(i)));
            }
            GameObject& panel = s.createObject("Notice Panel");
            lm->NoticeView = Ref<GameObject>(&panel);
            lm->NoticeScrollrec = Ref<ScrollRect>(panel.addComponent<ScrollRect>());
            // Entry i is paired with texts::kLanguageNames[i] below, so this array must keep the
            // order of that table. A swapped pair would give a notice the wrong name.
            Ref<GameObject>* notices[] = {&lm->EnglishTextNotice, &lm->arabicTextNotice,  &lm->RussiaTextNotice,
                                          &lm->ChaineseTextNotice, &lm->GermanTextNotice, &lm->FrunshTextNotice,
                                          &lm->JapanesTextNotice, &lm->TurkyTextNotice,  &lm->ISPANSHTextNotice};
            for (std::size_t i = 0; i < 9; ++i) {
                GameObject& n = s.createObject("notice " + std::string(texts::kLanguageNames[i]), &panel.transform());
                n.addComponent<RectTransform>();
                // The notices start switched off, so one found active later was switched on by the
                // manager.
                n.setActive(false);
                *notices[i] = Ref<GameObject>(&n);
            }
            GameObject& noticeToggle = s.createObject("Notice Toggle", &panel.transform());
            noticeToggle.addComponent<Toggle>()->setIsOnWithoutNotify(false);
            lm->NoticeToggle = Ref<GameObject>(&noticeToggle);
            panel.setActive(false);
            GameObject& buildings = s.createObject("Buildings Toggle");
            auto* toggle = buildings.addComponent<Toggle>();
            // The listener is bound by method name, and both toggles call the same one on the
            // manager.
            toggle->onValueChanged.addPersistentListener(*lm, Name("Buildings"));
            lm->buildingsToggleObject = Ref<GameObject>(&buildings);
            GameObject& single = s.createObject("Single Player Buildings");
            single.addComponent<Toggle>()->onValueChanged.addPersistentListener(*lm, Name("Buildings"));
            lm->buildingsToggleObjectSingalPlayer = Ref<GameObject>(&single);
        });
        tw.frame();
    }

    Text& slot(int i) { return *lm->GameLanguage[static_cast<std::size_t>(i)]; }
    float elementX(int i) { return lm->menuOrignal[static_cast<std::size_t>(i)]->transform().position().x; }
    // The result follows the order of kLanguageNames. It tests a notice's own flag, not that of
    // the panel around it.
    std::vector<std::string> activeNotices() {
        std::vector<std::string> out;
        for (std::string_view name : texts::kLanguageNames)
            if (GameObject* n = tw.scene().find("notice " + std::string(name)); n && n->activeSelf())
                out.emplace_back(name);
        return out;
    }
    // The language's number indexes the table, so the entries must stand in the order of the
    // Language enum. Their uneven spelling matters because the message is delivered by name:
    // Language::Arabic sends "arabic" with the argument "Arabic".
    void press(Language l) {
        static const char* ops[] = {"English", "arabic", "russian", "Chinese", "German",
                                    "French",  "Japanese", "Turkish", "Spanish"};
        sendMessage(lm->gameObject(), ops[static_cast<int>(l)], std::string(texts::languageName(l)));
    }

    TestWorld tw;
    LanguageManager* lm = nullptr;
};

TEST_F(LanguageMenu, EachLanguageWritesItsSlotsFontLayoutAndKeyAndLeavesTheSceneSlots) {
    const texts::TextTable& table = texts::mainMenuTexts();
    for (Language l : texts::kLanguages) {
        SCOPED_TRACE(std::string(texts::languageName(l)));
        // Clearing the store makes each round a first visit. Otherwise the language of the round
        // before would be applied on opening.
        Settings::deleteAll();
        open();
        press(l);
        EXPECT_EQ(Settings::getString("Langauge"), texts::languageName(l));
        for (std::size_t r = 0; r < table.rows(); ++r) {
            // The table's keys are slot numbers written as text, so the row with key "2" belongs
            // to slot 2.
            const int s = std::stoi(std::string(table.key(r)));
            EXPECT_EQ(slot(s).text, table.text(r, l)) << "slot " << s;
        }
        // These slots have no row in the table and keep their scene text. Their font still
        // changes, as the loop over all slots below checks.
        for (int untouched : {32, 47, 48, 49, 85}) EXPECT_EQ(slot(untouched).text, "scene " + std::to_string(untouched));
        const std::string font = l == Language::Arabic    ? "Arabic font"
                                 : l == Language::English ? kAuthoredFont
                                                          : "World font";
        for (int s = 0; s < LanguageManager::kSlots; ++s) EXPECT_EQ(slot(s).font, font) << s;
        const float place = l == Language::Arabic ? 100.0f : 200.0f;
        for (int i = 0; i < LanguageManager::kLayoutElements; ++i) EXPECT_FLOAT_EQ(elementX(i), place + i);
        // The notice panel is open on a first visit, so this language's notice is the one shown.
        EXPECT_EQ(activeNotices(), std::vector<std::string>{std::string(texts::languageName(l))});
        // The scroll view must scroll the notice that is shown, so its content and the manager's
        // rc both have to be that notice's rectangle.
        EXPECT_EQ(lm->NoticeScrollrec->content.get(), lm->rc.get());
        EXPECT_EQ(&lm->rc->gameObject(), tw.scene().find("notice " + std::string(texts::languageName(l))));
    }
}

TEST_F(LanguageMenu, TheFirstRunKeepsTheSceneAndOpensTheEnglishNotice) {
    open();
    EXPECT_FALSE(Settings::hasKey("Langauge"));
    EXPECT_EQ(slot(0).text, "scene 0");
    EXPECT_EQ(slot(0).font, kAuthoredFont);
    // Neither 103 nor 203: with no stored language the element stays where the scene put it.
    EXPECT_FLOAT_EQ(elementX(3), 3.0f);
    EXPECT_TRUE(lm->NoticeView->activeSelf());
    EXPECT_EQ(activeNotices(), std::vector<std::string>{"English"});
    EXPECT_EQ(lm->NoticeScrollrec->content.get(), lm->EnglishTextNotice->getComponent<RectTransform>());
    EXPECT_FALSE(lm->buildingsToggleObject->getComponent<Toggle>()->isOn());
    // The buildings state is written on a first run although the language key is not.
    EXPECT_EQ(Settings::getString("Bulidings"), "False");
}

TEST_F(LanguageMenu, TheStoredLanguageIsAppliedAtStartAndAnUnknownOneAppliesNothing) {
    Settings::setString("Langauge", "Japanese");
    open();
    EXPECT_EQ(slot(2).text, "オンラインゲーム");
    EXPECT_EQ(slot(2).font, "World font");
    EXPECT_EQ(activeNotices(), std::vector<std::string>{"Japanese"});

    // A name that matches no language changes no text, place or notice, and it stays in the store
    // instead of being replaced by a default.
    Settings::setString("Langauge", "Klingon");
    open();
    EXPECT_EQ(slot(2).text, "scene 2");
    EXPECT_FLOAT_EQ(elementX(0), 0.0f);
    EXPECT_TRUE(lm->NoticeView->activeSelf()) << "the panel still opens";
    EXPECT_TRUE(activeNotices().empty());
    EXPECT_EQ(Settings::getString("Langauge"), "Klingon");
}

TEST_F(LanguageMenu, ArabicThenEnglishInOneVisitRestoresTextsLayoutAndTheAuthoredFonts) {
    open();
    press(Language::Arabic);
    EXPECT_EQ(slot(9).text, "ﻉﻮﺟﺭ");
    EXPECT_FLOAT_EQ(elementX(30), 130.0f);
    press(Language::English);
    EXPECT_EQ(slot(9).text, "Back");
    EXPECT_FLOAT_EQ(elementX(30), 230.0f);
    // Arabic had overwritten this font, so English can bring it back only if the manager kept what
    // the slot had before. Slot 32 shows that this holds for a slot without a table row too.
    EXPECT_EQ(slot(9).font, kAuthoredFont);
    EXPECT_EQ(slot(32).font, kAuthoredFont);
    EXPECT_EQ(Settings::getString("Langauge"), "English");
}

TEST_F(LanguageMenu, ADismissedNoticeStaysShutAndNoNoticeTextIsTouched) {
    open();
    // Ok without the tick: the panel closes but opens again next time.
    sendMessage(lm->gameObject(), "Notice");
    EXPECT_FALSE(lm->NoticeView->activeSelf());
    EXPECT_FALSE(Settings::hasKey("Notice"));
    open();
    EXPECT_TRUE(lm->NoticeView->activeSelf());
    // Ticking the box by itself stores nothing that this test looks at. The Notice message that
    // follows reads the tick and writes the key.
    EXPECT_TRUE(lm->NoticeToggle->getComponent<Toggle>()->click());
    sendMessage(lm->gameObject(), "Notice");
    EXPECT_EQ(Settings::getString("Notice"), "true");

    open();
    EXPECT_FALSE(lm->NoticeView->activeSelf());
    // With the panel shut, a language choice still rewrites the slots but must not switch on a
    // notice behind it.
    press(Language::Russian);
    EXPECT_TRUE(activeNotices().empty());
    EXPECT_EQ(slot(0).text, "Загрузка");
}

TEST_F(LanguageMenu, TheBuildingsToggleStoresItsNewStateAndTheStoredStateComesBack) {
    open();
    Toggle& toggle = *lm->buildingsToggleObject->getComponent<Toggle>();
    ASSERT_TRUE(toggle.click());
    EXPECT_EQ(Settings::getString("Bulidings"), "true");
    // This frame lets the per-frame copy catch up, so the next click starts from a fresh value and
    // the one after it from a stale one.
    tw.frame();
    ASSERT_TRUE(toggle.click());
    EXPECT_EQ(Settings::getString("Bulidings"), "False");
    ASSERT_TRUE(toggle.click()); // no frame between: the per-frame copy is stale
    EXPECT_EQ(Settings::getString("Bulidings"), "true");

    // The last click left "true" in the store, so both toggles of the new scene must come up
    // ticked.
    open();
    Toggle& menu = *lm->buildingsToggleObject->getComponent<Toggle>();
    Toggle& single = *lm->buildingsToggleObjectSingalPlayer->getComponent<Toggle>();
    EXPECT_TRUE(menu.isOn());
    EXPECT_TRUE(single.isOn());
    EXPECT_EQ(Settings::getString("Bulidings"), "true");

    // The single-player screen's toggle stores its state too, and the menu's shows it, with or
    // without a frame between.
    ASSERT_TRUE(single.click());
    EXPECT_EQ(Settings::getString("Bulidings"), "False");
    EXPECT_FALSE(menu.isOn());
    ASSERT_TRUE(menu.click());
    EXPECT_EQ(Settings::getString("Bulidings"), "true");
    EXPECT_TRUE(single.isOn());
    tw.frame();
    ASSERT_TRUE(single.click());
    EXPECT_EQ(Settings::getString("Bulidings"), "False");
    EXPECT_FALSE(menu.isOn());
}

TEST_F(LanguageMenu, ShortListsSkipTheMissingEntriesWithOneLine) {
    // Slots 0 to 39 and elements 0 to 9 exist, so slot 39 and element 9 (200 + 9 = 209) are the
    // last that can be written.
    open(40, 10);
    // The capture starts after opening, so just the lines logged by the language change are
    // counted.
    LogCapture log;
    press(Language::German);
    EXPECT_EQ(slot(39).text, "Unsichtbarer Raum");
    EXPECT_FLOAT_EQ(elementX(9), 209.0f);
    // One line stands for the whole gap in a list. With 21 of the 31 elements absent, a line per
    // entry would give 21 here for the elements alone.
    EXPECT_EQ(log.count("text slots are missing"), 1);
    EXPECT_EQ(log.count("menu elements or their places are missing"), 1);
    EXPECT_EQ(Settings::getString("Langauge"), "German");
}

} // namespace
