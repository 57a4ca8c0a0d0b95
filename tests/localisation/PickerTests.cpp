// The eleven English/Arabic pickers (one table) and the settings panel's texts in nine columns.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Messages.h"
#include "engine/core/Transform.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "localisation/EnglishArabicPicker.h"
#include "localisation/Texts.h"
#include "localisation/mapLanguage.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

// Each test here starts with a settings store that lives in memory and holds no keys, so an index
// or language saved by one test cannot decide what the next one sees.
class Pickers : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
    }
    // A picker of `className` with `versions` panels: its children, or set as the scene does.
    EnglishArabicPicker* picker(const EnglishArabicPickerSpec& spec, int versions) {
        // Filled in by the lambda below, which captures it by reference. The pointer belongs to
        // the scene just loaded, so the tests use it only until their next call to picker().
        EnglishArabicPicker* p = nullptr;
        tw.load([&](Scene& s) {
            GameObject& o = s.createObject("picker");
            std::vector<Ref<GameObject>> panels;
            for (int i = 0; i < versions; ++i) {
                GameObject& v = spec.fromChildren ? s.createObject("version " + std::to_string(i), &o.transform())
                                                  : s.createObject("version " + std::to_string(i));
                panels.emplace_back(&v);
            }
            p = addEnglishArabicPicker(o, spec.className);
            // When the spec takes its versions from children, nothing is assigned here: the panels
            // were parented to the object, and the picker has to gather them itself.
            if (!spec.fromChildren) p->characterList = panels;
        });
        // The frame lets the picker start and apply the stored index. The list must be set before
        // this point, and so must any key a test wants read.
        tw.frame();
        return p;
    }
    // Returns every active index instead of one number, so two panels on at once, or none, also
    // fail a comparison. Arabic alone gives {1}.
    static std::vector<int> shown(const EnglishArabicPicker& p) {
        std::vector<int> out;
        for (std::size_t i = 0; i < p.characterList.size(); ++i)
            if (p.characterList[i]->activeSelf()) out.push_back(static_cast<int>(i));
        return out;
    }
    TestWorld tw;
};

TEST_F(Pickers, EveryPickerFlipsConfirmsItsOwnKeyAndReopensOnIt) {
    // The loop below covers whatever the registry holds, so the fixed count is what notices an
    // entry added or lost.
    ASSERT_EQ(englishArabicPickers().size(), 11u);
    for (const RegisteredPicker& r : englishArabicPickers()) {
        const EnglishArabicPickerSpec& spec = *r.spec;
        SCOPED_TRACE(spec.className);
        // Cleared for each picker, not just for each test: the key confirmed by the previous one
        // would otherwise fail the check that the other keys are absent.
        Settings::deleteAll();
        EnglishArabicPicker* p = picker(spec, 2);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(shown(*p), std::vector<int>{0}) << "no stored key shows English";
        sendMessage(p->gameObject(), "ToggleArabic");
        EXPECT_EQ(shown(*p), std::vector<int>{1});
        // Goes 1, 0, 1, so both messages are tried from the other state and the picker rests on
        // Arabic when it is confirmed.
        sendMessage(p->gameObject(), "ToggleEnglish");
        sendMessage(p->gameObject(), "ToggleArabic");
        EXPECT_FALSE(Settings::hasKey(spec.key)) << "flipping alone stores nothing";
        sendMessage(p->gameObject(), "ConfirmButton");
        EXPECT_EQ(Settings::getInt(spec.key), 1);
        // Confirm writes only its own key.
        for (const RegisteredPicker& other : englishArabicPickers())
            if (std::string_view(other.spec->key) != spec.key) {
                EXPECT_FALSE(Settings::hasKey(other.spec->key)) << other.spec->key;
            }
        // Loads a second scene without sending it any message, so panel 1 can only come from the
        // key that ConfirmButton stored.
        EXPECT_EQ(shown(*picker(spec, 2)), std::vector<int>{1});
    }
}

TEST_F(Pickers, ASingleVersionStaysShownAndAnEmptyOrOutOfRangePickerDoesNothing) {
    // With one panel the only valid index is 0, so the request for Arabic must leave both the
    // index and the visible panel alone.
    EnglishArabicPicker* single = picker(picker::Start_English_Arabic4, 1);
    sendMessage(single->gameObject(), "ToggleArabic");
    EXPECT_EQ(single->index, 0);
    EXPECT_EQ(shown(*single), std::vector<int>{0});

    // With no panels there is nothing to switch, and neither message may move the index or reach
    // into the empty list.
    EnglishArabicPicker* empty = picker(picker::UI_English_Arabic, 0);
    sendMessage(empty->gameObject(), "ToggleArabic");
    sendMessage(empty->gameObject(), "ToggleEnglish");
    EXPECT_EQ(empty->index, 0);

    // Two panels allow indices 0 and 1, so 5 matches neither and both end up off. The key has to
    // be the one this spec reads, or the picker would show English as if nothing were stored.
    Settings::setInt("English_Arabic", 5);
    EnglishArabicPicker* stale = picker(picker::English_Arabic, 2);
    EXPECT_TRUE(shown(*stale).empty()) << "a stored index past the end shows nothing";
    // Choosing a language by hand is the way out of a bad stored index.
    sendMessage(stale->gameObject(), "ToggleEnglish");
    EXPECT_EQ(shown(*stale), std::vector<int>{0});
}

class SettingsPanel : public Pickers {
protected:
    // The default sizes match the table rows used below: text0 to text4, driving0 to driving4 and
    // quality0 to quality2. Smaller numbers build a scene with fewer widgets than rows.
    mapLanguage* panel(int captions = 5, int driving = 5, int quality = 3) {
        mapLanguage* m = nullptr;
        tw.load([&](Scene& s) {
            GameObject& o = s.createObject("Settings");
            m = o.addComponent<mapLanguage>();
            for (int i = 0; i < captions; ++i) {
                auto* t = s.createObject("caption").addComponent<Text>();
                // A known starting text lets a test tell a caption that was left alone from one
                // that was written.
                t->text = "scene caption";
                m->GameLanguage.emplace_back(t);
            }
            auto list = [&](int n) {
                auto* d = s.createObject("list").addComponent<Dropdown>();
                for (int i = 0; i < n; ++i) d->addOptions({"scene option"});
                return Ref<Dropdown>(d);
            };
            m->dropdownn = list(driving);
            m->dropdownQuality = list(quality);
        });
        // The panel picks up the stored language while this frame runs, so a test stores it before
        // calling panel().
        tw.frame();
        return m;
    }
};

TEST_F(SettingsPanel, EachLanguageWritesItsColumnByPosition) {
    const texts::TextTable& t = texts::settingsPanelTexts();
    for (texts::Language l : texts::kLanguages) {
        SCOPED_TRACE(std::string(texts::languageName(l)));
        // The spelling of this key is part of the contract: it must match what the component
        // reads, character for character.
        Settings::setString("Langauge", std::string(texts::languageName(l)));
        mapLanguage* m = panel();
        // Row names are built from the position: caption 3 must hold the row "text3". Reordering
        // the widgets in a scene would therefore put texts in the wrong places.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(m->GameLanguage[i]->text, t.text("text" + std::to_string(i), l));
        for (int i = 0; i < 5; ++i) EXPECT_EQ(m->dropdownn->options[i].text, t.text("driving" + std::to_string(i), l));
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m->dropdownQuality->options[i].text, t.text("quality" + std::to_string(i), l));
    }
    // The loop compares the panel with the table, so an error in the table would pass there. These
    // literals fix two results independently, leading space included.
    Settings::setString("Langauge", "Turkish");
    EXPECT_EQ(panel()->dropdownQuality->options[2].text, " Yüksek");
    Settings::setString("Langauge", "Arabic");
    EXPECT_EQ(panel()->GameLanguage[0]->text, " ﺰﻫﺎﺟ");
}

TEST_F(SettingsPanel, NoOrAnUnknownLanguageLeavesTheSceneAndShortListsAreSkipped) {
    // The null entry means that no key is stored at all. "english" differs from a known name only
    // in its first letter, so names must match exactly, case included.
    for (const char* stored : {static_cast<const char*>(nullptr), "", "english"}) {
        Settings::deleteAll();
        if (stored) Settings::setString("Langauge", stored);
        mapLanguage* m = panel();
        EXPECT_EQ(m->GameLanguage[4]->text, "scene caption");
        EXPECT_EQ(m->dropdownn->options[0].text, "scene option");
    }
    Settings::setString("Langauge", "French");
    // Two captions, one driving option and no quality options: rows past the end of a list are
    // skipped, while the widgets that do exist still get their French text.
    mapLanguage* m = panel(2, 1, 0);
    EXPECT_EQ(m->GameLanguage[1]->text, "Résume");
    EXPECT_EQ(m->dropdownn->options[0].text, "Simulateur");
}

} // namespace
