// The main menu as the game builds it: every slot, layout place and notice is there, each
// language button applies its language and mirrors the menu for Arabic, and the buildings
// toggle reaches the battle.
#include <gtest/gtest.h>

#include <set>

#include "content/Content.h"
#include "content/BattleContent.h"
#include "content/GarageContent.h"
#include "content/LobbyContent.h"
#include "battle/GameManagerOffline.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "lobby/Menu.h"
#include "lobby/MenuManager.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "localisation/EnglishArabicPicker.h"
#include "localisation/Fonts.h"
#include "localisation/LanguageManager.h"
#include "localisation/Texts.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;
using kv::texts::Language;

namespace {

// Loads the game's real scenes and checks that a language choice reaches the texts, fonts and
// mirrored layouts of the menu, the garage, the how-to-play pages and the battle's chat, and that
// the screens' buttons lead where they should. Tests write Settings first, load a scene, run
// enough frames for it to start, then press buttons by object name. Settings outlive a scene load
// inside a test, so loading again plays the player's next visit, and tests that loop over cases
// clear the store at the start of each round. References into a scene end with that scene and are
// fetched again after a load.
class MainMenuLanguages : public ::testing::Test {
protected:
    void SetUp() override {
        Settings::openInMemory();
        Settings::deleteAll();
        content::registerAll();
    }
    LanguageManager& openMenu() {
        // This helper returns a value, and GoogleTest's fatal ASSERT macros work only in functions
        // returning void, so it uses EXPECT.
        EXPECT_TRUE(tw.world().loadSceneNow(0));
        tw.world().runSeconds(1.1f); // past the loading panel
        LanguageManager* lm = tw.scene().findObjectOfType<LanguageManager>();
        EXPECT_NE(lm, nullptr);
        return *lm;
    }
    // Gives false when there is no such object, when it has no Button, or when the button refuses
    // the click. Callers wrap it in ASSERT_TRUE so that a test stops at the step that failed.
    bool press(const std::string& name) {
        GameObject* o = tw.scene().find(name);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        return b && b->click();
    }
    TestWorld tw;
};

TEST_F(MainMenuLanguages, EveryLanguageButtonAppliesItsLanguageToTheWholeMenu) {
    for (Language l : texts::kLanguages) {
        SCOPED_TRACE(std::string(texts::languageName(l)));
        // Without this the notice would open in the language chosen in the round before, and the
        // baseline places below could already be mirrored.
        Settings::deleteAll();
        LanguageManager& lm = openMenu();
        ASSERT_EQ(lm.GameLanguage.size(), 89u);
        for (const Ref<Text>& slot : lm.GameLanguage) ASSERT_TRUE(slot);
        ASSERT_EQ(lm.menuOrignal.size(), 31u);
        // The places are recorded before the language button is pressed, because the expected
        // Arabic place is worked out from them.
        std::vector<Vec3> before;
        for (std::size_t i = 0; i < 31; ++i) {
            ASSERT_TRUE(lm.menuOrignal[i] && lm.menuArabic[i] && lm.menuEnglish[i]) << i;
            before.push_back(lm.menuOrignal[i]->transform().position());
        }
        EXPECT_TRUE(lm.NoticeView->activeSelf()) << "a first visit opens the notice";

        LogCapture log;
        ASSERT_TRUE(press("Language " + std::string(texts::languageName(l))));
        // The message after the macro is evaluated only when the check fails, that is, when there
        // is at least one line, so front() is not called on an empty list.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
        EXPECT_EQ(Settings::getString("Langauge"), texts::languageName(l));
        EXPECT_EQ(lm.GameLanguage[2]->text, texts::mainMenuTexts().text("2", l));
        // Slot 2 is read a second time through the Online button, which proves that the slot is
        // wired to the caption the player sees and not to some other text.
        EXPECT_EQ(tw.scene().find("Online")->getComponentInChildren<Text>(true)->text, texts::mainMenuTexts().text("2", l));
        EXPECT_EQ(lm.GameLanguage[0]->font,
                  l == Language::Arabic    ? texts::kArabicFont.name
                  : l == Language::English ? texts::kLatinFont.name
                                           : texts::kWorldFont.name);
        // Arabic mirrors every element across the screen's middle; the others keep the layout.
        const float middle = lm.GameLanguage[0]->gameObject().scene().find("Main Menu Canvas")
                                 ->getComponent<RectTransform>()->worldRect().center().x;
        for (std::size_t i = 0; i < 31; ++i) {
            const Vec3 now = lm.menuOrignal[i]->transform().position();
            // Reflection across the middle is 2 * middle - x. With the middle at 640, an element
            // at x = 100 goes to 1180, and one at 640 stays.
            const float x = l == Language::Arabic ? 2 * middle - before[i].x : before[i].x;
            EXPECT_NEAR(now.x, x, 0.01f) << lm.menuOrignal[i]->gameObject().name();
            EXPECT_NEAR(now.y, before[i].y, 0.01f);
        }
        GameObject* notice = tw.scene().find("Notice " + std::string(texts::languageName(l)));
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->getComponent<Text>()->text, texts::languagePanelTexts().text("notice", l));
    }
}

TEST_F(MainMenuLanguages, ArabicReversesTheLanguageRowAndMirrorsTheNoticeInside) {
    // Nothing is stored yet, so this first visit opens the notice too, and its Ok button and
    // toggle can be measured.
    openMenu();
    auto x = [&](const std::string& name) { return tw.scene().find(name)->transform().position().x; };
    auto rowOrder = [&] {
        std::vector<float> xs;
        for (Language l : texts::kLanguages) xs.push_back(x("Language " + std::string(texts::languageName(l))));
        return xs;
    };
    // Kept in the order of kLanguages, not sorted, so the comparisons below follow each button and
    // not merely a set of places.
    const std::vector<float> before = rowOrder();
    const float ok = x("Notice Ok"), dontShow = x("Notice Toggle");
    // Ok must start on the right, otherwise finding it on the left after the change would prove
    // nothing.
    ASSERT_GT(ok, dontShow);
    Text& label = *tw.scene().find("Notice Toggle")->transform().find("Label")->gameObject().getComponent<Text>();
    ASSERT_EQ(label.alignment, TextAnchor::MiddleLeft);
    // A signed distance: a box standing 12 left of the toggle's position gives +12, and the same
    // box mirrored to the right gives -12. The Arabic check expects exactly the negated value.
    const float box = x("Notice Toggle") - tw.scene().find("Notice Toggle")->transform().find("Box")->position().x;

    ASSERT_TRUE(press("Language Arabic"));
    const std::vector<float> arabic = rowOrder();
    for (std::size_t i = 1; i < arabic.size(); ++i) EXPECT_LT(arabic[i], arabic[i - 1]) << "the row reads from the right";
    // The same places, in the other order: the first button stands where the last one stood,
    // once the row itself has moved across.
    const float shift = (arabic.front() + arabic.back()) - (before.front() + before.back());
    // Moving the row by d changes the sum of its two ends by 2d, hence shift / 2. For example,
    // 100, 200, 300 reversed and moved by 50 gives 350, 250, 150. The sums are 400 and 500, so
    // half the shift is 50, and the first button is expected at 300 + 50 = 350.
    for (std::size_t i = 0; i < arabic.size(); ++i)
        EXPECT_NEAR(arabic[i], before[before.size() - 1 - i] + shift / 2, 0.01f);
    EXPECT_LT(x("Notice Ok"), x("Notice Toggle")) << "Ok stands on the left";
    EXPECT_EQ(label.alignment, TextAnchor::MiddleRight);
    EXPECT_NEAR(x("Notice Toggle") - tw.scene().find("Notice Toggle")->transform().find("Box")->position().x, -box, 0.01f)
        << "the tick box moves to the label's right";

    ASSERT_TRUE(press("Language English"));
    const std::vector<float> english = rowOrder();
    // English must undo the reversal completely. Reversing the row again from its current order on
    // each press would show up here as a changed place.
    for (std::size_t i = 0; i < english.size(); ++i) EXPECT_NEAR(english[i], before[i], 0.01f);
    EXPECT_NEAR(x("Notice Ok"), ok, 0.01f);
    EXPECT_NEAR(x("Notice Toggle"), dontShow, 0.01f);
    EXPECT_EQ(label.alignment, TextAnchor::MiddleLeft);
}

TEST_F(MainMenuLanguages, TheChosenLanguageComesBackOnTheNextVisitAndTheNoticeCanBeDismissed) {
    openMenu();
    ASSERT_TRUE(press("Language Turkish"));
    ASSERT_TRUE(tw.scene().find("Notice Toggle")->getComponent<Toggle>()->click());
    ASSERT_TRUE(press("Notice Ok"));
    EXPECT_EQ(Settings::getString("Notice"), "true");
    // The second visit must find both choices in Settings: the language key fills slot 86 in
    // Turkish, and the notice key keeps the panel shut.
    LanguageManager& lm = openMenu();
    EXPECT_EQ(lm.GameLanguage[86]->text, "Tek oyuncu");
    EXPECT_FALSE(lm.NoticeView->activeSelf());
}

TEST_F(MainMenuLanguages, TheFieldsShowTheirPlaceholdersInTheChosenLanguageUntilTyped) {
    struct Field {
        const char* panel;
        const char* name;
        // The row of the main menu table that the field's hint shows, which is also its slot
        // number.
        int slot;
    };
    const Field fields[] = {{"MainMenu", "Player Name", 84}, {"MainMenu", "Join Room Name", 77}, {"CreateRoom", "Room Name", 78}};
    openMenu();
    ASSERT_TRUE(press("Language Japanese"));
    // The field is looked up inside its own panel. The lookup goes through transforms because it
    // also has to reach the room name field on a panel that is not open.
    auto fieldOf = [&](const Field& f) -> InputField& {
        Transform* p = tw.scene().find("Main Menu Canvas")->transform().find(f.panel);
        return *p->find(f.name)->gameObject().getComponent<InputField>();
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(f.name);
        InputField& field = fieldOf(f);
        ASSERT_TRUE(field.placeholder);
        Text* hint = field.placeholder->getComponent<Text>();
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->text, texts::mainMenuTexts().text(std::to_string(f.slot), Language::Japanese));
        EXPECT_EQ(hint->font, texts::kWorldFont.name);
        // This reads the hint's own flag and not whether it is visible, since the CreateRoom panel
        // around one of the fields is closed.
        EXPECT_TRUE(field.placeholder->activeSelf());
    }
    // Typing into a shown field hides its hint; emptying it shows it again.
    InputField& name = fieldOf(fields[0]);
    // The first field is used because it stands on the main panel, which is open, and typing needs
    // a shown field.
    ASSERT_TRUE(name.type("Rafi"));
    EXPECT_FALSE(name.placeholder->activeSelf());
    name.setText("");
    EXPECT_TRUE(name.placeholder->activeSelf());
}

// What a player reads or presses on a menu panel: every shown widget that can be operated and
// every caption that stands on its own (not a widget's own caption or hint).
struct Placed {
    std::string name;
    // A copy of the world rectangle at the moment of collecting. It does not follow later layout
    // changes, so the list is built anew for each panel and language.
    Rect rect;
    GameObject* object;
};
// Walks the tree depth first and drops a whole branch at the first inactive object. A text whose
// direct parent is a Selectable counts as that widget's own caption and is left out, while a
// Selectable is taken wherever it stands.
void collectPlaced(GameObject& o, std::vector<Placed>& out) {
    if (!o.activeInHierarchy()) return;
    Transform* parent = o.transform().parent();
    const bool ownCaption = parent && parent->gameObject().getComponent<Selectable>();
    auto* r = o.getComponent<RectTransform>();
    if (r && (o.getComponent<Selectable>() || (o.getComponent<Text>() && !ownCaption)))
        out.push_back({o.name(), r->worldRect(), &o});
    for (Transform* c : o.transform().children()) collectPlaced(c->gameObject(), out);
}
bool overlap(const Rect& a, const Rect& b) {
    constexpr float kTouch = 0.5f; // rectangles that share an edge do not overlap
    return a.x + kTouch < b.xMax() && b.x + kTouch < a.xMax() && a.y + kTouch < b.yMax() && b.y + kTouch < a.yMax();
}
bool isAncestor(const GameObject& a, const GameObject& b) {
    // The walk starts at the parent, so an object does not count as its own ancestor.
    for (Transform* t = b.transform().parent(); t; t = t->parent())
        if (&t->gameObject() == &a) return true;
    return false;
}

TEST_F(MainMenuLanguages, NoTwoThingsOnAMenuPanelOverlapLeftToRightOrRightToLeft) {
    Settings::setString("Notice", "true"); // the notice is a dialog over the menu, shown once
    openMenu();
    MenuManager& menus = *tw.scene().findObjectOfType<MenuManager>();
    const Rect screen = tw.scene().find("Main Menu Canvas")->getComponent<RectTransform>()->worldRect();
    // The half-unit slack lets a widget lie exactly on the screen's edge without rounding making
    // it fail.
    auto onScreen = [&](const Rect& a) {
        constexpr float kSlack = 0.5f;
        return a.x >= screen.x - kSlack && a.xMax() <= screen.xMax() + kSlack && a.y >= screen.y - kSlack &&
               a.yMax() <= screen.yMax() + kSlack;
    };
    for (const char* language : {"English", "Arabic"}) {
        SCOPED_TRACE(language);
        ASSERT_TRUE(press("Language " + std::string(language)));
        // Each panel the manager knows is opened in turn. Things are compared within one panel
        // only, because OpenMenu closes the panel before it.
        for (const Ref<Menu>& m : menus.menus) {
            SCOPED_TRACE(m->menuName);
            menus.OpenMenu(m->menuName);
            std::vector<Placed> placed;
            collectPlaced(m->gameObject(), placed);
            // An empty list would let the loops below pass without checking anything.
            ASSERT_FALSE(placed.empty());
            for (std::size_t i = 0; i < placed.size(); ++i) {
                const Rect& a = placed[i].rect;
                EXPECT_TRUE(onScreen(a)) << placed[i].name << " leaves the screen";
                // Starting at i + 1 compares each pair once and keeps a thing from being compared
                // with itself.
                for (std::size_t j = i + 1; j < placed.size(); ++j) {
                    // A widget nested at any depth in another lies over it by design, so such
                    // pairs are skipped. Siblings and unrelated things still have to keep apart.
                    if (isAncestor(*placed[i].object, *placed[j].object) || isAncestor(*placed[j].object, *placed[i].object))
                        continue;
                    const Rect& b = placed[j].rect;
                    EXPECT_FALSE(overlap(a, b)) << placed[i].name << " (" << a.x << ", " << a.y << ", " << a.width << " x "
                                                << a.height << ") and " << placed[j].name << " (" << b.x << ", " << b.y
                                                << ", " << b.width << " x " << b.height << ")";
                }
            }
        }
        // Goes back to the main panel, so that the next language and the check after the loop
        // start from there and not from the last panel of the list.
        menus.OpenMenu("MainMenu");
    }
    // Arabic puts the menu's buttons on the right.
    EXPECT_GT(tw.scene().find("Garage")->getComponent<RectTransform>()->worldRect().center().x, 640);
}

TEST_F(MainMenuLanguages, EverySlotTheMenuShowsIsOnOneOfItsScreens) {
    Settings::setString("Notice", "true");
    LanguageManager& lm = openMenu();
    ASSERT_TRUE(press("Language German"));
    // Left out of sight: the shop's slots (the garage shows them) and those no language writes.
    const std::set<int> unseen = {32, 44, 45, 46, 47, 48, 49, 85};
    // The parent of the texts that exist as slots but are not placed on one of the menu's screens.
    const GameObject& holder = tw.scene().find("Main Menu Canvas")->transform().find("Other Screens")->gameObject();
    for (int slot = 0; slot < LanguageManager::kSlots; ++slot) {
        SCOPED_TRACE(slot);
        const Text& t = *lm.GameLanguage[static_cast<std::size_t>(slot)];
        // The equality works both ways: a slot in the list must lie under the holder, and a slot
        // outside the list must not. Moving a slot onto a screen therefore means taking it out of
        // the list.
        EXPECT_EQ(isAncestor(holder, t.gameObject()), unseen.count(slot) == 1) << t.gameObject().name();
        if (!unseen.count(slot)) {
            // Only slots on a screen are compared with the table, because some of the unseen ones
            // have no row there.
            EXPECT_EQ(t.text, texts::mainMenuTexts().text(std::to_string(slot), Language::German));
        }
    }
}

TEST_F(MainMenuLanguages, TheMenusOwnWordsFollowTheLanguageButtonsAndComeBackOnTheNextVisit) {
    Settings::setString("Notice", "true");
    openMenu();
    // A pointer and not a reference, because the scene is loaded again near the end and textOf,
    // which captures it by reference, must then look in the new canvas.
    Transform* canvas = &tw.scene().find("Main Menu Canvas")->transform();
    const std::pair<const char*, const char*> words[] = {{"Levels", "levels"},        {"Level 1", "level1"},
                                                         {"Level Confirm", "confirm"}, {"Clear Settings", "reset"},
                                                         {"Add Friend", "add"},        {"Send", "send"},
                                                         {"Waiting", "waiting"},       {"Players 4", "players4"},
                                                         {"Friend Name", "friendHint"},
                                                         {"Level Close", "back"},      {"Hundred Enemies", "hundred"}};
    // Finds the words a player reads for a name. An input field gives its hint, an object with a
    // Text gives that text, and anything else, such as a button, gives its first child caption,
    // active or not.
    auto textOf = [&](const char* name) -> Text& {
        GameObject& o = canvas->find(name)->gameObject();
        if (auto* field = o.getComponent<InputField>()) return *field->placeholder->getComponent<Text>();
        Text* t = o.getComponent<Text>();
        return t ? *t : *o.getComponentInChildren<Text>(true);
    };
    auto expectLanguage = [&](Language l, const char* font) {
        // The text and the font are both checked, since a translated word left in the wrong font
        // would pass a comparison of texts alone.
        for (const auto& [name, key] : words) {
            EXPECT_EQ(textOf(name).text, texts::menuLabelTexts().text(key, l)) << name;
            EXPECT_EQ(textOf(name).font, font) << name;
        }
        // The loading overlay stands on a canvas of its own.
        const Text& loading = *tw.scene().find("Loading Caption")->getComponent<Text>();
        EXPECT_EQ(loading.text, texts::menuLabelTexts().text("loading", l));
        EXPECT_EQ(loading.font, font);
    };
    // Nothing is stored at this point, so this covers the menu as built, before any language
    // button is pressed.
    expectLanguage(Language::English, texts::kLatinFont.name);
    ASSERT_TRUE(press("Language Arabic"));
    expectLanguage(Language::Arabic, texts::kArabicFont.name);
    ASSERT_TRUE(press("Language English"));
    expectLanguage(Language::English, texts::kLatinFont.name);
    ASSERT_TRUE(press("Language Chinese"));
    openMenu();
    // The old canvas went away with its scene, so it has to be found again before expectLanguage
    // uses it. No button is pressed after this load, which means Chinese comes from the store.
    canvas = &tw.scene().find("Main Menu Canvas")->transform();
    expectLanguage(Language::Chinese, texts::kWorldFont.name);
}

TEST_F(MainMenuLanguages, ArabicTurnsTheLobbyScreensAndDialogsToReadFromTheRight) {
    Settings::setString("Notice", "true");
    openMenu();
    Transform& canvas = tw.scene().find("Main Menu Canvas")->transform();
    // Measures the centre of the rectangle. The name may be a path: "Disconnected/Quit" is the
    // Quit inside Disconnected, which tells it apart from the menu's own Quit.
    auto x = [&](const char* name) { return canvas.find(name)->gameObject().getComponent<RectTransform>()->worldRect().center().x; };
    // Pairs that read left to right in English: the first stands left of the second.
    const std::pair<const char*, const char*> pairs[] = {{"Public", "Private"},
                                                         {"Choose Map 1", "Choose Map 3"},
                                                         {"New Password Back", "Confirm Password"},
                                                         {"Password Back", "Join Private"},
                                                         {"Filter Players 8", "Filter Players 12"},
                                                         {"Leave Room", "Start Game"},
                                                         {"Reconnect", "Disconnected/Quit"},
                                                         {"Friend Name", "Add Friend"},
                                                         {"Chat Input", "Send"}};
    std::vector<float> english;
    for (const auto& [left, right] : pairs) {
        // The order is confirmed in English first, so that the opposite comparison after the
        // switch really shows a turn.
        EXPECT_LT(x(left), x(right)) << left;
        english.push_back(x(left));
    }
    ASSERT_TRUE(press("Language Arabic"));
    // The room's chat, never shown yet, turns as it is first shown.
    MenuManager& menus = *tw.scene().findObjectOfType<MenuManager>();
    menus.OpenMenu("Room");
    // Gives the parts that have just become active a frame to start before their places are read.
    tw.frame();
    for (const auto& [left, right] : pairs) EXPECT_GT(x(left), x(right)) << left;
    menus.OpenMenu("MainMenu");
    ASSERT_TRUE(press("Language English"));
    // Order alone would not reveal a drift, so the first of each pair is also compared with its
    // recorded place after the round trip through Arabic.
    for (std::size_t i = 0; i < english.size(); ++i) EXPECT_NEAR(x(pairs[i].first), english[i], 0.01f) << pairs[i].first;
}

TEST_F(MainMenuLanguages, TheMenusWaysOutAndItsAboutPanelWork) {
    Settings::setString("Notice", "true");
    openMenu();
    Transform& canvas = tw.scene().find("Main Menu Canvas")->transform();
    // Looks at the whole chain of parents, so a panel inside a closed one counts as not shown.
    auto shown = [&](const char* name) { return canvas.find(name)->gameObject().activeInHierarchy(); };
    ASSERT_TRUE(press("Language Spanish"));
    EXPECT_FALSE(shown("About Panel"));
    ASSERT_TRUE(press("About"));
    EXPECT_TRUE(shown("About Panel"));
    EXPECT_EQ(canvas.find("About Panel")->find("Developer")->gameObject().getComponent<Text>()->text,
              texts::mainMenuTexts().text("75", Language::Spanish));
    ASSERT_TRUE(press("About Back"));
    EXPECT_FALSE(shown("About Panel"));

    // Each password dialog has its way back.
    for (const auto& [dialog, slot] : {std::pair{"Room Password Panel", "9"}, std::pair{"New Password Panel", "18"}}) {
        SCOPED_TRACE(dialog);
        GameObject& d = canvas.find(dialog)->gameObject();
        // The dialog sits inside another panel, and it is active in the scene only if that parent
        // is active too. The button search below is called without the flag that includes inactive
        // objects, so both are switched on first.
        d.transform().parent()->gameObject().setActive(true);
        d.setActive(true);
        Button* back = nullptr;
        // The two dialogs name their buttons differently ("Password Back" and "New Password
        // Back"), so the button is found by the part the names share.
        for (Button* b : d.getComponentsInChildren<Button>())
            if (b->gameObject().name().find("Back") != std::string::npos) back = b;
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->gameObject().getComponentInChildren<Text>(true)->text, texts::mainMenuTexts().text(slot, Language::Spanish));
        ASSERT_TRUE(back->click());
        EXPECT_FALSE(d.activeSelf());
    }
    // Not offered yet: the third map. A room kept out of the list is.
    EXPECT_FALSE(canvas.find("Choose Map 3")->gameObject().getComponent<Button>()->isInteractable());
    // The Invisible button is the counterpart of the locked map: it has to accept a press.
    EXPECT_TRUE(canvas.find("Invisible")->gameObject().getComponent<Button>()->isInteractable());

    // Checked before the press as well, so the request seen afterwards can only come from the Quit
    // button.
    EXPECT_FALSE(tw.world().quitRequested());
    ASSERT_TRUE(press("Quit"));
    EXPECT_TRUE(tw.world().quitRequested()) << "Quit works offline, with the online manager switched off";
}

TEST_F(MainMenuLanguages, TheBuildingsToggleReachesTheBattle) {
    // Ticked on the menu, on the single-player screen, or not at all.
    enum class Ticked { OnTheMenu, OnTheSinglePlayerScreen, No };
    for (Ticked ticked : {Ticked::OnTheMenu, Ticked::OnTheSinglePlayerScreen, Ticked::No}) {
        SCOPED_TRACE(static_cast<int>(ticked));
        const bool on = ticked != Ticked::No;
        // The round before may have left "true" in the store, which would break the check that
        // buildings are off on a first run.
        Settings::deleteAll();
        openMenu();
        Toggle& menu = *tw.scene().find("Buildings")->getComponent<Toggle>();
        EXPECT_FALSE(menu.isOn()) << "buildings are off on a first run";
        if (ticked == Ticked::OnTheMenu) {
            ASSERT_TRUE(menu.click());
        }
        ASSERT_TRUE(press("Offline"));
        Toggle& single = *tw.scene().find("Single Player Buildings")->getComponent<Toggle>();
        // One comparison covers the three cases: ticked on the menu gives true on both sides, and
        // the other two give false on both, since nothing has been clicked on this screen yet.
        EXPECT_EQ(single.isOn(), ticked == Ticked::OnTheMenu) << "the screen's toggle shows the menu's choice";
        if (ticked == Ticked::OnTheSinglePlayerScreen) {
            ASSERT_TRUE(single.click());
            EXPECT_TRUE(menu.isOn()) << "the menu's toggle shows the screen's choice";
        }
        // The two spellings differ in case, "true" but "False", and the comparison is exact. Code
        // that writes or reads this key must keep them as they are.
        EXPECT_EQ(Settings::getString("Bulidings"), on ? "true" : "False");
        ASSERT_TRUE(press("Start"));
        // Start does not switch scenes at once, so frames run until the build index leaves 0. The
        // limit of 120 turns a load that never finishes into a failed assertion instead of an
        // endless loop.
        for (int i = 0; i < 120 && tw.scene().buildIndex() == 0; ++i) tw.frame();
        tw.frames(3);
        ASSERT_EQ(tw.scene().buildIndex(), 2);
        // The menu has a toggle named Buildings too, so this lookup means something only after the
        // assertion above has confirmed that scene 2 is loaded.
        EXPECT_EQ(tw.scene().find("Buildings") != nullptr, on);
    }
}

// The single-player screen: the menu's Single Player button chooses offline play and opens it;
// on it the offline battle, the level page and the hundred-enemy battle start, in the chosen
// language, and its way back returns to the menu. For Arabic its parts read from the right.
TEST_F(MainMenuLanguages, TheSinglePlayerScreenLeadsToTheBattlesAndBack) {
    Settings::setString("Notice", "true");
    openMenu();
    MenuManager& menus = *tw.scene().findObjectOfType<MenuManager>();
    Transform& canvas = tw.scene().find("Main Menu Canvas")->transform();
    GameObject& screen = canvas.find(content::kSinglePlayerMenu)->gameObject();
    // Searches the whole scene and treats an object that is not found as not shown, so it also
    // serves for buttons that are out of reach at the moment.
    auto shown = [&](const char* name) {
        GameObject* o = tw.scene().find(name);
        return o && o->activeInHierarchy();
    };
    EXPECT_FALSE(screen.activeSelf());
    EXPECT_FALSE(shown("Start")) << "the battle starts from the single-player screen only";
    ASSERT_TRUE(press("Offline"));
    // The menu button both stores the offline mode and opens the screen, so a battle started from
    // here finds the mode already set.
    EXPECT_EQ(Settings::getString("Offline"), "true");
    EXPECT_TRUE(screen.activeSelf());
    EXPECT_FALSE(canvas.find("MainMenu")->gameObject().activeSelf());
    for (const char* part : {"Start", "Levels", content::kHundredEnemies, content::kSinglePlayerBack, "Single Player Buildings"})
        EXPECT_TRUE(shown(part)) << part;
    ASSERT_TRUE(press(content::kSinglePlayerBack));
    EXPECT_TRUE(canvas.find("MainMenu")->gameObject().activeSelf());
    EXPECT_FALSE(screen.activeSelf());

    // Its words follow the language buttons: Start, Back, the title and the toggle are slots'
    // rows, the level and hundred-enemy buttons the menu's own words.
    auto textOf = [&](const char* name) {
        // The object's own text comes first, then a caption inside it, so titles, labels and
        // buttons can share one lookup. Names such as "Single Player Buildings/Label" are paths
        // from the screen.
        GameObject& o = screen.transform().find(name)->gameObject();
        Text* t = o.getComponent<Text>();
        return t ? t : o.getComponentInChildren<Text>(true);
    };
    auto x = [&](const char* name) { return screen.transform().find(name)->gameObject().getComponent<RectTransform>()->worldRect().center().x; };
    // The places as built, measured before any language is chosen. Both rounds of the loop compare
    // with these and not with each other.
    const float back = x(content::kSinglePlayerBack);
    const float box = x("Single Player Buildings/Box");
    const float middle = canvas.gameObject().getComponent<RectTransform>()->worldRect().center().x;
    EXPECT_LT(back, middle);
    // Arabic comes first on purpose: the Russian round then also proves that the mirrored parts
    // return to where they were built.
    for (Language l : {Language::Arabic, Language::Russian}) {
        SCOPED_TRACE(std::string(texts::languageName(l)));
        // The single-player screen is closed at this point, so the loop also shows that words and
        // places change on a panel that is not open.
        ASSERT_TRUE(press("Language " + std::string(texts::languageName(l))));
        const std::pair<const char*, const char*> slots[] = {{"Start", "88"}, {content::kSinglePlayerBack, "87"},
                                                             {"Single Player Title", "86"},
                                                             {"Single Player Buildings/Label", "83"}};
        for (const auto& [name, slot] : slots) {
            EXPECT_EQ(textOf(name)->text, texts::mainMenuTexts().text(slot, l)) << name;
            EXPECT_EQ(textOf(name)->font, l == Language::Arabic ? texts::kArabicFont.name : texts::kWorldFont.name) << name;
        }
        EXPECT_EQ(textOf(content::kHundredEnemies)->text, texts::menuLabelTexts().text("hundred", l));
        EXPECT_EQ(textOf("Levels")->text, texts::menuLabelTexts().text("levels", l));
        if (l == Language::Arabic) {
            // The same reflection as for the menu's elements: a button 500 left of the middle must
            // end up 500 right of it.
            EXPECT_NEAR(x(content::kSinglePlayerBack), 2 * middle - back, 0.01f) << "the way back stands on the right";
            EXPECT_GT(x("Single Player Buildings/Box"), box) << "the tick box stands right of its label";
        } else {
            EXPECT_NEAR(x(content::kSinglePlayerBack), back, 0.01f);
            EXPECT_NEAR(x("Single Player Buildings/Box"), box, 0.01f);
        }
    }

    // The hundred-enemy battle plays behind the loading overlay.
    menus.OpenMenu("MainMenu");
    ASSERT_TRUE(press("Offline"));
    ASSERT_TRUE(press(content::kHundredEnemies));
    // The load runs over several frames, and the loop ends as soon as the menu's scene is left. If
    // it never is, the assertion below fails after 300 frames.
    for (int i = 0; i < 300 && tw.scene().buildIndex() == 0; ++i) tw.frame();
    ASSERT_EQ(tw.scene().buildIndex(), content::kSinglePlayerScene);
    tw.frame();
    EXPECT_NE(tw.scene().findObjectOfType<GameManagerOffline>(), nullptr);
}

} // namespace

namespace {

TEST_F(MainMenuLanguages, TheGarageTipFlipsToArabicAndKeepsTheConfirmedVersion) {
    // Serves as the player's first and later visits: the scene is built anew while Settings stay,
    // so a flip survives only if it was stored.
    auto open = [&] {
        ASSERT_TRUE(tw.world().loadSceneNow(content::kGarageSelectionScene));
        tw.frames(2);
    };
    auto shown = [&](const char* name) {
        GameObject* o = tw.scene().find(name);
        return o && o->activeInHierarchy();
    };
    open();
    EXPECT_TRUE(shown("Tip English"));
    EXPECT_FALSE(shown("Tip Arabic"));
    ASSERT_TRUE(press("Tip To Arabic"));
    EXPECT_TRUE(shown("Tip Arabic"));
    EXPECT_FALSE(shown("Tip English"));
    EXPECT_EQ(tw.scene().find("Tip Arabic")->getComponent<Text>()->text, texts::garageTexts().text("tip", Language::Arabic));
    open();
    EXPECT_TRUE(shown("Tip English")) << "a flip without Confirm is forgotten";
    ASSERT_TRUE(press("Tip To Arabic"));
    ASSERT_TRUE(press("Tip Confirm"));
    // The picker stores a number, where 1 stands for the Arabic version.
    EXPECT_EQ(Settings::getInt("UI_English_Arabic"), 1);
    open();
    EXPECT_TRUE(shown("Tip Arabic"));
}

// The menu's Shop button (slot 3) opens the garage, the screen of the skin shop: its way back
// (slot 44), its Shop tab (45) and the tab's way back (46) read the main table's rows there, and
// the way back returns to the menu. In the menu's own scene those slots stay out of sight.
TEST_F(MainMenuLanguages, TheMenusShopButtonOpensTheShopScreenOfSlotsFortyFourToFortySix) {
    Settings::setString("Notice", "true");
    openMenu();
    ASSERT_TRUE(press("Language French"));
    EXPECT_EQ(tw.scene().find("Garage")->getComponentInChildren<Text>(true)->text, texts::mainMenuTexts().text("3", Language::French));
    ASSERT_TRUE(press("Garage"));
    // The press only asks for the garage, and these frames let the change of scene happen and the
    // garage start before anything is looked up in it.
    tw.frames(2);
    ASSERT_EQ(tw.scene().name(), content::kGarageSelection);
    Transform& garage = tw.scene().find("Garage Canvas")->transform();
    // The slots are read from the garage's canvas with the French choice made in the menu, so the
    // language has crossed from one scene to the other through Settings.
    for (const auto& [button, slot] : {std::pair{"Back To Menu", "44"}, std::pair{"Tab Shop", "45"}, std::pair{"Shop Back", "46"}})
        EXPECT_EQ(garage.find(button)->gameObject().getComponentInChildren<Text>(true)->text,
                  texts::mainMenuTexts().text(slot, Language::French))
            << button;
    ASSERT_TRUE(press("Back To Menu"));
    tw.frames(2);
    EXPECT_EQ(tw.scene().buildIndex(), 0);
}

// The garage's vehicle and gun pages: their ways out and their own buttons in the stored
// language; the pages' names stay.
TEST_F(MainMenuLanguages, TheGaragePagesWaysOutAndButtonsSpeakTheStoredLanguage) {
    for (const char* stored : {"Russian", "Arabic"}) {
        // The result is dereferenced without a check, so the names in this list must be ones that
        // languageNamed knows.
        const Language l = *texts::languageNamed(stored);
        for (int scene : {content::kGarageVehiclesScene, content::kGarageGunsScene, content::kGarageFinalScene}) {
            SCOPED_TRACE(std::string(stored) + " " + std::to_string(scene));
            Settings::deleteAll();
            Settings::setString("Langauge", stored);
            // The garage page is loaded directly, without passing through the menu, so it has to
            // read the stored language by itself.
            ASSERT_TRUE(tw.world().loadSceneNow(scene));
            tw.frames(2);
            Transform& ui = tw.scene().find("Garage Canvas")->transform();
            // These two ways out are on each of the three pages. The vehicle page adds four
            // buttons of its own.
            std::vector<std::pair<const char*, const char*>> words = {{"Back To Menu", "menu"}, {"Back To Garage", "garage"}};
            if (scene == content::kGarageVehiclesScene)
                words.insert(words.end(), {{"Model Confirm", "confirmModel"}, {"Open Showroom", "showroom"},
                                           {"Close Showroom", "close"}, {"CharacterSelection Confirm", "confirm"}});
            for (const auto& [button, key] : words) {
                Text* t = ui.find(button)->gameObject().getComponentInChildren<Text>(true);
                EXPECT_EQ(t->text, texts::garageTexts().text(key, l)) << button;
                EXPECT_EQ(t->font, l == Language::Arabic ? texts::kArabicFont.name : texts::kWorldFont.name) << button;
            }
        }
    }
}

TEST_F(MainMenuLanguages, TheGarageShopSpeaksTheStoredLanguageFromItsStart) {
    auto caption = [&](const char* button) {
        return tw.scene().find("Garage Canvas")->transform().find(button)->gameObject().getComponentInChildren<Text>(true);
    };
    struct Case {
        // The stored name and the expected language are kept apart because they can differ: an
        // unknown name such as "Klingon" and no stored name at all both have to show English.
        const char* stored; // nullptr: never chosen
        Language words;
        const char* font;
    };
    const Case cases[] = {{nullptr, Language::English, texts::kLatinFont.name},
                          {"Klingon", Language::English, texts::kLatinFont.name},
                          {"Arabic", Language::Arabic, texts::kArabicFont.name},
                          {"Japanese", Language::Japanese, texts::kWorldFont.name},
                          {"Turkish", Language::Turkish, texts::kWorldFont.name},
                          {"English", Language::English, texts::kLatinFont.name}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        Settings::deleteAll();
        if (c.stored) Settings::setString("Langauge", c.stored);
        ASSERT_TRUE(tw.world().loadSceneNow(content::kGarageSelectionScene));
        tw.frames(2);
        // These three buttons take their words from the main menu's table by slot number, while
        // those in the list further down take theirs from the garage's table by key.
        const std::pair<const char*, const char*> slots[] = {{"Back To Menu", "44"}, {"Tab Shop", "45"}, {"Shop Back", "46"}};
        for (const auto& [button, slot] : slots) {
            EXPECT_EQ(caption(button)->text, texts::mainMenuTexts().text(slot, c.words)) << button;
            EXPECT_EQ(caption(button)->font, c.font) << button;
        }
        // Only the font is checked here, because this caption is in neither list of expected
        // words.
        EXPECT_EQ(caption("Get Money")->font, c.font) << "the advert's label is drawn in the language's font";
        const std::pair<const char*, const char*> words[] = {{"Tab Vehicles", "vehicles"},      {"Tab Soldier", "soldier"},
                                                             {"More Vehicles", "moreVehicles"}, {"Close Buy Panel", "ok"},
                                                             {"Paint 3", "paint3"},             {"Paint 11", "paint11"},
                                                             {"Shop Paint 2", "paint2"},        {"Shop Paint 5", "paint5Price"},
                                                             {"Soldier 1", "soldier1"},         {"Soldier 3", "soldier3Price"},
                                                             {"Show Pickup", "pickup"},         {"Show Four By Four", "fourByFour"},
                                                             {"Money Caption", "money"}};
        for (const auto& [button, key] : words) {
            // Rows ending in Price are rows of their own: "Paint 3" reads "paint3", whereas "Shop
            // Paint 5" reads "paint5Price".
            EXPECT_EQ(caption(button)->text, texts::garageTexts().text(key, c.words)) << button;
            EXPECT_EQ(caption(button)->font, c.font) << button;
        }
    }
    // The shop's own way back opens the vehicle tab.
    ASSERT_TRUE(press("Tab Shop"));
    ASSERT_TRUE(press("Shop Back"));
    Transform& garage = tw.scene().find("Garage Canvas")->transform();
    // The two flags are checked together, because opening the vehicle tab without closing the shop
    // would leave both pages on screen.
    EXPECT_TRUE(garage.find("Vehicles")->gameObject().activeSelf());
    EXPECT_FALSE(garage.find("Shop")->gameObject().activeSelf());
}

} // namespace

namespace {

// The how-to-play pages in reading order and the picker that keeps each page's version.
struct PageCase {
    // The first part of the page's row names in the how-to-play table: "moving" leads to
    // "moving.body".
    const char* topic;
    // The Settings key under which this page's picker keeps its version. The keys must all differ,
    // or confirming one page would change another.
    const char* key;
};
constexpr PageCase kPageCases[] = {
    {"controls", "English_Arabic"},        {"moving", "Start_English_Arabic"},   {"shooting", "Start_English_Arabic1"},
    {"weapons", "Start_English_Arabic2"},  {"driving", "Start_English_Arabic3"}, {"gun", "Start_English_Arabic4"},
    {"healing", "Start_English_Arabic5"},  {"map", "Start_English_Arabic6"},     {"rooms", "Start_English_Arabic7"},
    {"garage", "Start_English_Arabic8"},
};

TEST_F(MainMenuLanguages, EachHowToPlayPageFlipsAndKeepsOnlyItsOwnConfirmedVersion) {
    auto shown = [&](const std::string& name) {
        GameObject* o = tw.scene().find(name);
        return o && o->activeInHierarchy();
    };
    // Opens the menu and walks to a page the way a player does: the "?" button, then Next.
    auto openPage = [&](int page) {
        // Loads the menu again on each call, which drops flips that were not confirmed. For page 2
        // it presses Next on "How To Play 1" and "How To Play 2" and returns "How To Play 3",
        // since the index counts from 0 and the names from 1.
        openMenu();
        EXPECT_TRUE(press("How To Play"));
        tw.frames(1);
        for (int i = 1; i <= page; ++i) {
            EXPECT_TRUE(press("How To Play " + std::to_string(i) + " Next"));
            tw.frames(1); // the page's picker starts with its first frame
        }
        return "How To Play " + std::to_string(page + 1);
    };
    for (int page = 0; page < static_cast<int>(std::size(kPageCases)); ++page) {
        const PageCase& c = kPageCases[page];
        SCOPED_TRACE(c.key);
        // With no key left from the page before, the check after Confirm can demand that exactly
        // one picker key exists.
        Settings::deleteAll();
        const std::string name = openPage(page);
        ASSERT_TRUE(shown(name));
        EXPECT_FALSE(shown("MainMenu"));
        EXPECT_TRUE(shown(name + " English")) << "no stored choice shows English";
        EXPECT_FALSE(shown(name + " Arabic"));
        // The version is passed with its leading space, because it is joined to the page's name to
        // give, for example, "How To Play 1 English".
        const auto body = [&](const char* version) {
            return tw.scene().find(name + version)->transform().find("Body")->gameObject().getComponent<Text>()->text;
        };
        EXPECT_EQ(body(" English"), texts::howToPlayTexts().text(std::string(c.topic) + ".body", Language::English));

        ASSERT_TRUE(press(name + " To Arabic"));
        EXPECT_TRUE(shown(name + " Arabic"));
        EXPECT_FALSE(shown(name + " English"));
        EXPECT_EQ(body(" Arabic"), texts::howToPlayTexts().text(std::string(c.topic) + ".body", Language::Arabic));
        ASSERT_TRUE(press(name + " To English"));
        EXPECT_TRUE(shown(name + " English"));
        EXPECT_FALSE(shown(name + " Arabic"));

        // A flip without Confirm is forgotten; Confirm keeps the shown one under this page's key only.
        ASSERT_TRUE(press(name + " To Arabic"));
        // The page is opened again between the flip and the check. Without this reload the Arabic
        // version would still be showing.
        openPage(page);
        EXPECT_TRUE(shown(name + " English"));
        ASSERT_TRUE(press(name + " To Arabic"));
        ASSERT_TRUE(press(name + " Confirm Arabic"));
        // Goes through the registered pickers, not just this file's table: the key must exist for
        // the picker of this page and be absent for the others.
        for (const RegisteredPicker& p : englishArabicPickers())
            EXPECT_EQ(Settings::hasKey(p.spec->key), std::string_view(p.spec->key) == c.key) << p.spec->key;
        EXPECT_EQ(Settings::getInt(c.key), 1);
        openPage(page);
        EXPECT_TRUE(shown(name + " Arabic")) << "a new visit opens on the confirmed version";
        EXPECT_FALSE(shown(name + " English"));
        ASSERT_TRUE(press(name + " To English"));
        ASSERT_TRUE(press(name + " Confirm English"));
        // Confirming English writes 0 over the stored 1 and does not remove the key.
        EXPECT_EQ(Settings::getInt(c.key), 0);
        ASSERT_TRUE(press(name + " Close"));
        EXPECT_TRUE(shown("MainMenu"));
    }
}

} // namespace

namespace {

// The lists' entries and the room chat read from the right for Arabic wherever they are made: a
// friend's name stands right of its room, a room's name right of its map, a player's name right
// of Kick, the chat's Send left of its field, and its hint starts at the right; in any other
// language as built.
TEST_F(MainMenuLanguages, ListEntriesAndTheBattlesRoomChatReadFromTheRightInArabic) {
    // German is the counter-case: it uses a translated table but keeps the layout as built, so the
    // comparisons below must come out the other way.
    for (const char* stored : {"Arabic", "German"}) {
        SCOPED_TRACE(stored);
        const bool arabic = std::string(stored) == "Arabic";
        Settings::deleteAll();
        Settings::setString("Langauge", stored);
        Settings::setString("Offline", "true");
        ASSERT_TRUE(tw.world().loadSceneNow(2));
        tw.frames(2);
        auto x = [&](Transform& t, const char* name) {
            return t.find(name)->gameObject().getComponent<RectTransform>()->worldRect().center().x;
        };
        Transform& chat = *tw.scene().find("Battle Canvas")->transform().find("Room Chat");
        // The comparison itself is compared with the flag: for Arabic Send must stand left of the
        // field, and for German it must not.
        EXPECT_EQ(x(chat, "Send") < x(chat, "Chat Input"), arabic);
        EXPECT_EQ(chat.find("Chat Input/Placeholder")->gameObject().getComponent<Text>()->alignment,
                  arabic ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);

        // The template is created under the chat, which puts the entry on the battle's canvas,
        // away from the menu where such entries are usually listed.
        GameObject* item = tw.scene().instantiate(*Templates::find(content::kFriendItemTemplate), {}, Quat::identity(),
                                                  &chat);
        ASSERT_NE(item, nullptr);
        // The entry gets its first frame before it is measured, so that its components have
        // started and set its places and alignment.
        tw.frame();
        EXPECT_EQ(x(item->transform(), "Friend Name") > x(item->transform(), "Friend Room"), arabic);
        EXPECT_EQ(item->transform().find("Friend Name")->gameObject().getComponent<Text>()->alignment,
                  arabic ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
        // The room list's and the player list's entries too; Kick in the stored language.
        GameObject* room = tw.scene().instantiate(*Templates::find(content::kRoomItemTemplate), {}, Quat::identity(), &chat);
        GameObject* player =
            tw.scene().instantiate(*Templates::find(content::kPlayerItemTemplate), {}, Quat::identity(), &chat);
        tw.frame();
        // In both rows the name is on the right for Arabic, although what it is measured against
        // differs: the map for a room, the Kick button for a player.
        EXPECT_EQ(x(room->transform(), "Room Name") > x(room->transform(), "Map"), arabic);
        EXPECT_EQ(x(player->transform(), "Player Name") > x(player->transform(), "Kick"), arabic);
        // The caption comes from the menu label table although the entry was made in the battle
        // scene, so the entry must fetch its words wherever it is created.
        EXPECT_EQ(player->transform().find("Kick")->gameObject().getComponentInChildren<Text>(true)->text,
                  texts::menuLabelTexts().text("kick", *texts::languageNamed(stored)));
    }
}

} // namespace
