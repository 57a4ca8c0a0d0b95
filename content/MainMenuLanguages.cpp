// The main menu's languages: the language panel (nine buttons), the text slots of the language
// manager on the menu's own labels and buttons, the right-to-left places of the 31 elements that
// move for Arabic, the one-time notice, the buildings toggle and the about lines.
#include "content/LobbyContent.h"

#include <string>
#include <vector>

#include "content/BattleContent.h"
#include "content/HudContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "garage/ShowHidePanel.h"
#include "localisation/Fonts.h"
#include "localisation/LanguageManager.h"
#include "localisation/ReadingDirection.h"
#include "localisation/ScreenLanguage.h"
#include "lobby/ChatManager.h"
#include "localisation/Texts.h"

namespace kv::content {

namespace {

using texts::Language;

GameObject* childNamed(GameObject& parent, std::string_view name) {
    for (Transform* c : parent.transform().children()) {
        if (c->gameObject().name() == name) return &c->gameObject();
        if (GameObject* deeper = childNamed(c->gameObject(), name)) return deeper;
    }
    return nullptr;
}

// The text a slot writes: a label's own text, or a button's caption.
Text* slotText(GameObject& panel, std::string_view widget) {
    GameObject* w = childNamed(panel, widget);
    if (!w) return nullptr;
    if (auto* t = w->getComponent<Text>()) return t;
    return w->getComponentInChildren<Text>(true);
}

Text& note(GameObject& parent, const std::string& name, const std::string& text, Vec2 at, Vec2 size, int fontSize,
           TextAnchor anchor = TextAnchor::MiddleCenter) {
    auto* t = widget(parent, name, at, size).addComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = anchor;
    return *t;
}

const char* fontOf(Language l) {
    if (l == Language::Arabic) return texts::kArabicFont.name;
    if (l == Language::English) return texts::kLatinFont.name;
    return texts::kWorldFont.name;
}

// Slots on widgets the menu already has: panel, widget.
struct SlotHome {
    int slot;
    const char* panel;
    const char* widget;
};
constexpr SlotHome kHomes[] = {
    {0, "LoadingScreen", "Loading"},
    {1, "MainMenu", "Title"},
    {2, "MainMenu", "Online"},
    {3, "MainMenu", "Garage"},
    {4, "MainMenu", "Quit"},
    {12, "MainMenu", "Map 3 Rooms"},
    {9, "Room Password Panel", "Password Back"},
    {8, "MainMenu", "Refresh"},
    {10, "MainMenu", "Map 1 Rooms"},
    {11, "MainMenu", "Map 2 Rooms"},
    {21, "MainMenu", "Join By Name"},
    {23, "MainMenu", "Random Room"},
    {24, "MainMenu", "Create Room"},
    {54, "MainMenu", "Join Private"},
    {86, "MainMenu", "Offline"},
    {88, kSinglePlayerMenu, "Start"},
    {26, "CreateRoom", "Back"},
    {28, "CreateRoom", "Players 1"},
    {29, "CreateRoom", "Players 2"},
    {30, "CreateRoom", "Players 6"},
    {31, "CreateRoom", "Players 8"},
    {36, "CreateRoom", "Choose Map 3"},
    {39, "CreateRoom", "Invisible"},
    {18, "New Password Panel", "New Password Back"},
    {34, "CreateRoom", "Choose Map 1"},
    {35, "CreateRoom", "Choose Map 2"},
    {37, "CreateRoom", "Private"},
    {38, "CreateRoom", "Public"},
    {40, "CreateRoom", "Create"},
    {43, "CreateRoom", "Confirm Password"},
    {15, "Room", "Leave Room"},
    {16, "Room", "Start Game"},
    {51, "error", "Error Back"},
    {55, "Disconnected", "Disconnected Text"},
    {56, "Disconnected", "Reconnect"},
    {57, "Disconnected", "Quit"},
    {19, "FillterRandomGame", "Random Back"},
    {60, "FillterRandomGame", "Filter Players 8"},
    {61, "FillterRandomGame", "Filter Players 10"},
    {62, "FillterRandomGame", "Filter Players 12"},
    {66, "FillterRandomGame", "Filter Map 3"},
    {87, kSinglePlayerMenu, kSinglePlayerBack},
    {64, "FillterRandomGame", "Filter Map 1"},
    {65, "FillterRandomGame", "Filter Map 2"},
    {67, "FillterRandomGame", "Join Random"},
};

// Captions the menu gains for slots of its screens: panel, name, English text, place, size.
struct SlotCaption {
    int slot;
    const char* panel;
    const char* name;
    Vec2 at;
    Vec2 size;
    int fontSize;
};
constexpr SlotCaption kCaptions[] = {
    {5, "Friends", "Friends Caption", {110, 385}, {220, 30}, 16},
    {6, "MainMenu", "Language Caption", {190, 30}, {160, 36}, 18},
    {7, "MainMenu", "Rooms Caption", {640, 525}, {420, 30}, 18},
    {13, "MainMenu", "Maps Caption", {950, 640}, {200, 30}, 18},
    {17, "MainMenu", "Find Or Create Caption", {950, 368}, {200, 30}, 13},
    {22, "MainMenu", "Find Room Caption", {640, 198}, {320, 24}, 16},
    {20, "MainMenu", "Join Caption", {370, 160}, {200, 44}, 16},
    {69, "MainMenu", "Name Caption", {370, 600}, {200, 44}, 16},
    {71, "MainMenu", "Other Settings Caption", {140, 228}, {200, 30}, 16},
    {52, "Room Password Panel", "Password Title", {200, 215}, {380, 30}, 20},
    {14, "Room", "Room Name Caption", {640, 700}, {300, 24}, 14},
    {25, "CreateRoom", "Room Name Caption", {640, 650}, {320, 30}, 16},
    {81, "CreateRoom", "Room Name Field Caption", {370, 600}, {200, 44}, 16},
    {27, "CreateRoom", "Players Caption", {640, 392}, {320, 30}, 16},
    {33, "CreateRoom", "Maps Caption", {640, 487}, {320, 30}, 16},
    {82, "CreateRoom", "Coming Soon Caption", {1140, 490}, {180, 30}, 16},
    {70, "CreateRoom", "Create Caption", {640, 690}, {320, 30}, 20},
    {42, "New Password Panel", "Password Caption", {200, 175}, {380, 30}, 18},
    {41, "New Password Panel", "Password Title", {200, 215}, {380, 30}, 20},
    {53, "Room Password Panel", "Password Caption", {200, 175}, {380, 30}, 18},
    {50, "error", "Error Title", {640, 480}, {320, 40}, 24},
    {58, "FillterRandomGame", "Filter Title", {640, 600}, {400, 40}, 24},
    {59, "FillterRandomGame", "Players Caption", {640, 505}, {320, 30}, 16},
    {63, "FillterRandomGame", "Maps Caption", {640, 395}, {320, 30}, 16},
};

// Text fields whose placeholder is a slot: panel, field.
constexpr SlotHome kPlaceholders[] = {
    {77, "MainMenu", "Join Room Name"},
    {78, "CreateRoom", "Room Name"},
    {84, "MainMenu", "Player Name"},
};

// The 31 elements that change sides for Arabic: panel, element. Every panel covers the screen,
// so an element's right-to-left place mirrors its own across the screen's middle.
struct Mirrored {
    const char* panel;
    const char* element;
};
constexpr Mirrored kMirrored[] = {
    {"MainMenu", "Menu Buttons"},   {"MainMenu", "Map 3 Rooms"},    {"MainMenu", "Find Or Create Caption"},
    {"MainMenu", "Find Room Caption"}, {"MainMenu", "Clear Settings"}, {"MainMenu", "Player Name"},
    {"MainMenu", "Name Caption"},   {"MainMenu", "Room List"},      {"MainMenu", "Rooms Caption"},
    {"MainMenu", "Refresh"},        {"MainMenu", "Map 1 Rooms"},    {"MainMenu", "Map 2 Rooms"},
    {"MainMenu", "Maps Caption"},   {"MainMenu", "Join Room Name"}, {"MainMenu", "Join Caption"},
    {"MainMenu", "Join By Name"},   {"MainMenu", "Random Room"},    {"MainMenu", "Create Room"},
    {"MainMenu", "Friends"},        {"MainMenu", "Buildings"},      {"MainMenu", "Other Settings Caption"},
    {"MainMenu", "About"},          {"MainMenu", "Language Caption"}, {"MainMenu", "Languages"},
    {"MainMenu", "Notice"},         {"MainMenu", "Title"},          {"MainMenu", "Room Password Panel"},
    {"CreateRoom", "Back"},         {"Room", "Leave Room"},         {"Room", "Start Game"},
    {"FillterRandomGame", "Random Back"},
};
static_assert(std::size(kMirrored) == LanguageManager::kLayoutElements);

} // namespace

void addMainMenuLanguages(GameObject& ui) {
    Scene& s = ui.scene();
    GameObject& managerObject = s.createObject("Language Manager");
    auto& lm = *managerObject.addComponent<LanguageManager>();
    lm.Font_1 = texts::kArabicFont.name;
    lm.Font_2 = texts::kWorldFont.name;
    lm.Font_3 = texts::kLatinFont.name;
    lm.GameLanguage.resize(LanguageManager::kSlots);

    GameObject& main = *childNamed(ui, "MainMenu");
    auto panel = [&](const char* name) -> GameObject* {
        if (std::string_view(name) == "MainMenu") return &main;
        return childNamed(ui, name);
    };
    for (const SlotHome& h : kHomes)
        if (GameObject* p = panel(h.panel))
            if (Text* t = slotText(*p, h.widget)) lm.GameLanguage[h.slot] = Ref<Text>(t);
    for (const SlotCaption& c : kCaptions)
        if (GameObject* p = panel(c.panel)) {
            const std::string english(texts::mainMenuTexts().text(std::to_string(c.slot), Language::English));
            lm.GameLanguage[c.slot] = Ref<Text>(&note(*p, c.name, english, c.at, c.size, c.fontSize));
        }

    // The menu's own words beside the slots follow the same buttons.
    auto& labels = *managerObject.addComponent<ScreenLanguage>();
    labels.table = &texts::menuLabelTexts();
    labels.Font_1 = texts::kArabicFont.name;
    labels.Font_2 = texts::kWorldFont.name;
    struct LabelHome {
        const char* key;
        const char* panel;
        const char* widget;
    };
    for (const LabelHome& h : {LabelHome{"levels", kSinglePlayerMenu, "Levels"}, LabelHome{"level1", "Level Page Panel", "Level 1"},
                               LabelHome{"back", "Level Page Panel", "Level Close"},
                               LabelHome{"hundred", kSinglePlayerMenu, kHundredEnemies},
                               LabelHome{"level2", "Level Page Panel", "Level 2"},
                               LabelHome{"confirm", "Level Page Panel", "Level Confirm"},
                               LabelHome{"play", "Level Page Panel", content::hud::kLevelPlay[0]},
                               LabelHome{"play", "Level Page Panel", content::hud::kLevelPlay[1]},
                               LabelHome{"reset", "MainMenu", "Clear Settings"}, LabelHome{"add", "Friends", "Add Friend"},
                               LabelHome{"send", "Room", "Send"}, LabelHome{"waiting", "Room", "Waiting"},
                               LabelHome{"players4", "CreateRoom", "Players 4"}})
        if (GameObject* p = panel(h.panel))
            if (Text* t = slotText(*p, h.widget)) {
                t->font = texts::kLatinFont.name;
                labels.rows.push_back({Ref<Text>(t), h.key});
            }

    // The loading overlay's caption, on a canvas of its own above the menu.
    for (GameObject* o : s.objects())
        if (o->name() == content::hud::kLoadingOverlay)
            if (Text* t = slotText(*o, "Loading Caption")) {
                t->font = texts::kLatinFont.name;
                labels.rows.push_back({Ref<Text>(t), "loading"});
            }

    // Buildings in battle: a toggle on the menu and one on the single-player screen, which the
    // language manager keeps alike.
    auto buildingsToggle = [&](GameObject& parent, const std::string& name, Vec2 at) -> GameObject& {
        GameObject& buildings = widget(parent, name, at, {200, 40});
        buildings.addComponent<Image>()->color = Color(0.13f, 0.17f, 0.22f, 0.88f);
        auto* toggle = buildings.addComponent<Toggle>();
        GameObject& box = widget(buildings, "Box", {20, 20}, {24, 24});
        box.addComponent<Image>()->color = Color(0.85f, 0.87f, 0.9f, 1);
        GameObject& mark = widget(box, "Checkmark", {12, 12}, {14, 14});
        mark.addComponent<Image>()->color = Color(0.2f, 0.65f, 0.3f, 1);
        toggle->graphic = Ref<GameObject>(&mark);
        note(buildings, "Label", "Buildings", {115, 20}, {150, 36}, 18, TextAnchor::MiddleLeft);
        toggle->onValueChanged.addPersistentListener(lm, Name("Buildings"));
        // For Arabic the box stands at the right, before its label.
        lm.mirroredInside.emplace_back(buildings.getComponent<RectTransform>());
        return buildings;
    };
    GameObject& buildings = buildingsToggle(main, "Buildings", {140, 192});
    lm.GameLanguage[83] = Ref<Text>(slotText(buildings, "Label"));
    lm.buildingsToggleObject = Ref<GameObject>(&buildings);
    // The single-player screen's own words are rows of the slots' table: its title reads as the
    // menu's Single Player button, its toggle as the menu's.
    auto& slotWords = *managerObject.addComponent<ScreenLanguage>();
    slotWords.table = &texts::mainMenuTexts();
    slotWords.Font_1 = texts::kArabicFont.name;
    slotWords.Font_2 = texts::kWorldFont.name;
    if (GameObject* single = panel(kSinglePlayerMenu)) {
        GameObject& second = buildingsToggle(*single, "Single Player Buildings", {640, 250});
        lm.buildingsToggleObjectSingalPlayer = Ref<GameObject>(&second);
        slotWords.rows.push_back({Ref<Text>(slotText(second, "Label")), "83"});
        if (Text* title = slotText(*single, "Single Player Title")) slotWords.rows.push_back({Ref<Text>(title), "86"});
        for (const ScreenLanguage::Row& r : slotWords.rows) r.text->font = texts::kLatinFont.name;
        // Its parts swap sides for Arabic, as the lobby's screens do.
        lm.mirroredInside.emplace_back(single->getComponent<RectTransform>());
    }

    // The language panel: one button per language, captioned in its own language and font.
    static const char* kOperations[] = {"English", "arabic",   "russian", "Chinese", "German",
                                        "French",  "Japanese", "Turkish", "Spanish"};
    GameObject& row = widget(main, "Languages", {770, 30}, {990, 40});
    for (Language l : texts::kLanguages) {
        const auto i = static_cast<int>(l);
        Button& b = button(row, "Language " + std::string(texts::languageName(l)), "",
                           {55.0f + 110.0f * static_cast<float>(i), 20}, &lm, kOperations[i],
                           Value(std::string(texts::languageName(l))));
        for (ScreenLanguage* words : {&labels, &slotWords})
            b.onClick.addPersistentListener(*words, Name("show"), Value(std::string(texts::languageName(l))));
        for (ReadingDirection* direction : ui.getComponentsInChildren<ReadingDirection>(true))
            b.onClick.addPersistentListener(*direction, Name("show"), Value(std::string(texts::languageName(l))));
        b.gameObject().getComponent<RectTransform>()->setSizeDelta({104, 36});
        Text* caption = b.gameObject().getComponentInChildren<Text>(true);
        caption->text = std::string(texts::languagePanelTexts().text("button", l));
        caption->font = fontOf(l);
        caption->fontSize = 18;
        caption->gameObject().getComponent<RectTransform>()->setAnchoredPosition({52, 18});
        caption->gameObject().getComponent<RectTransform>()->setSizeDelta({104, 36});
    }

    // The about panel, a dialog over the menu that the About button opens.
    GameObject& aboutPanel = widget(main, "About Panel", {640, 360}, {560, 240});
    aboutPanel.addComponent<Image>()->color = Color(0.08f, 0.1f, 0.13f, 0.95f);
    auto* aboutShown = aboutPanel.addComponent<close_open>();
    aboutShown->OPEN_CLOSE = Ref<GameObject>(&aboutPanel);
    Button& aboutButton = button(main, "About", "About", {1160, 90}, aboutShown, "openclose", Value(true));
    lm.GameLanguage[74] = Ref<Text>(aboutButton.gameObject().getComponentInChildren<Text>(true));
    lm.GameLanguage[72] = Ref<Text>(&note(aboutPanel, "Studio", "Tesslor Studio", {280, 200}, {520, 30}, 20));
    lm.GameLanguage[75] = Ref<Text>(&note(aboutPanel, "Developer", "Game Developer : Orrin Vale", {280, 160}, {520, 30}, 18));
    lm.GameLanguage[76] =
        Ref<Text>(&note(aboutPanel, "Note", "Note: This Game still under Development", {280, 120}, {520, 30}, 16));
    Button& aboutBack = button(aboutPanel, "About Back", "Back", {280, 45}, aboutShown, "openclose", Value(false));
    lm.GameLanguage[73] = Ref<Text>(aboutBack.gameObject().getComponentInChildren<Text>(true));
    aboutPanel.setActive(false);

    // The notice, open on every visit until the player ticks its toggle and presses Ok.
    GameObject& notice = widget(main, "Notice", {640, 400}, {440, 260});
    notice.addComponent<Image>()->color = Color(0.08f, 0.1f, 0.13f, 0.95f);
    lm.NoticeView = Ref<GameObject>(&notice);
    GameObject& view = widget(notice, "Notice View", {220, 160}, {420, 180});
    auto* scroll = view.addComponent<ScrollRect>();
    scroll->horizontal = false;
    lm.NoticeScrollrec = Ref<ScrollRect>(scroll);
    Ref<GameObject>* notices[] = {&lm.EnglishTextNotice, &lm.arabicTextNotice,   &lm.RussiaTextNotice,
                                  &lm.ChaineseTextNotice, &lm.GermanTextNotice,  &lm.FrunshTextNotice,
                                  &lm.JapanesTextNotice,  &lm.TurkyTextNotice,   &lm.ISPANSHTextNotice};
    for (Language l : texts::kLanguages) {
        Text& t = note(view, "Notice " + std::string(texts::languageName(l)),
                       std::string(texts::languagePanelTexts().text("notice", l)), {210, 90}, {400, 170}, 16,
                       l == Language::Arabic ? TextAnchor::UpperRight : TextAnchor::UpperLeft);
        t.font = fontOf(l);
        t.gameObject().setActive(false);
        *notices[static_cast<int>(l)] = Ref<GameObject>(&t.gameObject());
    }
    lm.EnglishTextNoticetext = Ref<Text>(lm.EnglishTextNotice->getComponent<Text>());
    lm.GameLanguage[68] = Ref<Text>(&note(notice, "Notice Title", "Language", {220, 245}, {400, 26}, 18));
    GameObject& dontShow = widget(notice, "Notice Toggle", {150, 40}, {280, 36});
    auto* dontShowToggle = dontShow.addComponent<Toggle>();
    GameObject& dontShowBox = widget(dontShow, "Box", {14, 18}, {22, 22});
    dontShowBox.addComponent<Image>()->color = Color(0.85f, 0.87f, 0.9f, 1);
    GameObject& dontShowMark = widget(dontShowBox, "Checkmark", {11, 11}, {12, 12});
    dontShowMark.addComponent<Image>()->color = Color(0.2f, 0.65f, 0.3f, 1);
    dontShowToggle->graphic = Ref<GameObject>(&dontShowMark);
    dontShowToggle->setIsOnWithoutNotify(false);
    lm.GameLanguage[80] = Ref<Text>(&note(dontShow, "Label", "Don't show this message again", {150, 18}, {240, 36},
                                         14, TextAnchor::MiddleLeft));
    lm.NoticeToggle = Ref<GameObject>(&dontShow);
    Button& ok = button(notice, "Notice Ok", "Ok", {370, 40}, &lm, "Notice");
    ok.gameObject().getComponent<RectTransform>()->setSizeDelta({100, 44});
    Text* okCaption = ok.gameObject().getComponentInChildren<Text>(true);
    okCaption->gameObject().getComponent<RectTransform>()->setAnchoredPosition({50, 22});
    okCaption->gameObject().getComponent<RectTransform>()->setSizeDelta({100, 44});
    lm.GameLanguage[79] = Ref<Text>(okCaption);
    notice.setActive(false);
    // For Arabic the language row reads from the right and the notice's parts swap sides.
    // The friends panel's field and Add button swap sides.
    if (GameObject* friends = panel("Friends")) lm.mirroredInside.emplace_back(friends->getComponent<RectTransform>());
    for (GameObject* inside : {&row, &notice, &dontShow})
        lm.mirroredInside.emplace_back(inside->getComponent<RectTransform>());
    // The lobby's other screens and its dialogs read from the right as a whole.
    for (const char* name : {"CreateRoom", "New Password Panel", "Room Password Panel", "FillterRandomGame", "Room", "error",
                             "Disconnected"})
        if (GameObject* p = panel(name)) lm.mirroredInside.emplace_back(p->getComponent<RectTransform>());

    // The fields' placeholders: shown while a field is empty, in its own text the table writes.
    auto placeholder = [&](const char* panelName, const char* fieldName, const std::string& english) -> Text* {
        GameObject* p = panel(panelName);
        GameObject* fieldObject = p ? childNamed(*p, fieldName) : nullptr;
        auto* field = fieldObject ? fieldObject->getComponent<InputField>() : nullptr;
        if (!field) return nullptr;
        const Vec2 size = fieldObject->getComponent<RectTransform>()->sizeDelta();
        Text& hint = note(*fieldObject, "Placeholder", english, {size.x / 2, size.y / 2}, {size.x - 16, size.y},
                          static_cast<int>(size.y * 0.4f), TextAnchor::MiddleLeft);
        hint.color = Color(0.45f, 0.47f, 0.52f, 1);
        hint.raycastTarget = false; // a press on the hint edits the field
        field->setPlaceholder(&hint.gameObject());
        // For Arabic the hint starts at the field's right end.
        lm.mirroredInside.emplace_back(fieldObject->getComponent<RectTransform>());
        return &hint;
    };
    for (const SlotHome& h : kPlaceholders)
        if (Text* hint = placeholder(h.panel, h.widget,
                                     std::string(texts::mainMenuTexts().text(std::to_string(h.slot), Language::English))))
            lm.GameLanguage[h.slot] = Ref<Text>(hint);
    // The other fields' hints are the menu's own words.
    for (const LabelHome& h : {LabelHome{"passwordHint", "Room Password Panel", "Room Password"},
                               LabelHome{"passwordHint", "New Password Panel", "New Password"},
                               LabelHome{"friendHint", "Friends", "Friend Name"}})
        if (Text* hint = placeholder(h.panel, h.widget, std::string(texts::menuLabelTexts().text(h.key, Language::English)))) {
            hint->font = texts::kLatinFont.name;
            labels.rows.push_back({Ref<Text>(hint), h.key});
        }
    // The room chat brings its hint; here it follows the language buttons too.
    if (GameObject* room = panel("Room"))
        if (GameObject* chatField = childNamed(*room, ChatManager::kFieldName))
            if (auto* field = chatField->getComponent<InputField>(); field && field->placeholder)
                labels.rows.push_back({Ref<Text>(field->placeholder->getComponent<Text>()), "chatHint"});

    // What is left has no widget in this scene: the shop screen's slots, 44 to 46, and the slots
    // no language writes. The shop screen is the garage that the menu's Shop button (slot 3)
    // opens, where the skin shop stands; it writes the same rows into its way back, its Shop tab
    // and the tab's way back. Here they keep their texts out of sight.
    GameObject& unused = widget(ui, "Other Screens", {640, 360}, {10, 10});
    for (int slot = 0; slot < LanguageManager::kSlots; ++slot) {
        if (lm.GameLanguage[slot]) continue;
        const std::string key = std::to_string(slot);
        const std::string english(texts::mainMenuTexts().text(key, Language::English));
        lm.GameLanguage[slot] = Ref<Text>(&note(unused, "Slot " + key, english.empty() ? key : english, {0, 0},
                                                {10, 10}, 14));
    }
    unused.setActive(false);
    for (const Ref<Text>& t : lm.GameLanguage) t->font = texts::kLatinFont.name;

    for (const Mirrored& m : kMirrored) {
        GameObject* p = panel(m.panel);
        GameObject* element = p ? childNamed(*p, m.element) : nullptr;
        RectTransform* r = element ? element->getComponent<RectTransform>() : nullptr;
        if (!r) {
            lm.menuOrignal.emplace_back();
            lm.menuArabic.emplace_back();
            lm.menuEnglish.emplace_back();
            continue;
        }
        // The places are the element's siblings, so a place's position is the element's own.
        GameObject& parent = element->transform().parent()->gameObject();
        const Vec2 at = r->anchoredPosition();
        auto place = [&](const char* layout, Vec2 where) {
            GameObject& w = widget(parent, std::string(layout) + " " + m.element, where, {0, 0});
            return Ref<RectTransform>(w.getComponent<RectTransform>());
        };
        lm.menuOrignal.emplace_back(r);
        lm.menuEnglish.push_back(place("Left To Right", at));
        lm.menuArabic.push_back(place("Right To Left", {1280.0f - at.x, at.y}));
    }
}

} // namespace kv::content
