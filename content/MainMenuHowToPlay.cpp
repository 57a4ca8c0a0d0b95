// The main menu's how-to-play pages. Each page is a panel of its own that exists twice, in
// English and in Arabic, as two siblings; the two flip buttons show one or the other and the
// shown version's Confirm keeps it for every visit (one two-way picker per page).
#include "content/LobbyContent.h"

#include <string>

#include "content/BattleContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localisation/EnglishArabicPicker.h"
#include "localisation/Fonts.h"
#include "localisation/Texts.h"
#include "lobby/Menu.h"
#include "lobby/MenuManager.h"

namespace kv::content {

namespace {

using texts::Language;

// The pages in reading order: the texts' row prefix and the picker that keeps the version.
struct Page {
    const char* topic;
    const char* picker;
};
constexpr Page kPages[] = {
    {"controls", "English_Arabic"},         {"moving", "Start_English_Arabic"},
    {"shooting", "Start_English_Arabic1"},  {"weapons", "Start_English_Arabic2"},
    {"driving", "Start_English_Arabic3"},   {"gun", "Start_English_Arabic4"},
    {"healing", "Start_English_Arabic5"},   {"map", "Start_English_Arabic6"},
    {"rooms", "Start_English_Arabic7"},     {"garage", "Start_English_Arabic8"},
};
constexpr int kPageCount = static_cast<int>(std::size(kPages));

std::string pageName(int page) { return std::string(kHowToPlayMenu) + " " + std::to_string(page + 1); }

std::string text(const std::string& key, Language l) { return std::string(texts::howToPlayTexts().text(key, l)); }

Text& words(GameObject& parent, const std::string& name, const std::string& s, Vec2 at, Vec2 size, int fontSize,
            Language l, TextAnchor anchor) {
    auto* t = widget(parent, name, at, size).addComponent<Text>();
    t->text = s;
    t->fontSize = fontSize;
    t->alignment = anchor;
    t->font = l == Language::Arabic ? texts::kArabicFont.name : texts::kLatinFont.name;
    return *t;
}

Button& smallButton(GameObject& parent, const std::string& name, const std::string& caption, Vec2 at, Vec2 size,
                    Component* target, const char* operation, Value argument = {}) {
    Button& b = button(parent, name, caption, at, target, operation, std::move(argument));
    b.gameObject().getComponent<RectTransform>()->setSizeDelta(size);
    Text* t = b.gameObject().getComponentInChildren<Text>(true);
    t->gameObject().getComponent<RectTransform>()->setAnchoredPosition(size * 0.5f);
    t->gameObject().getComponent<RectTransform>()->setSizeDelta(size);
    t->fontSize = 18;
    return b;
}

// One version of a page, laid out for its reading direction: Arabic reads from the right, so its
// texts stand on the right and its Confirm on the left.
void addVersion(GameObject& versions, const std::string& page, const Page& p, Language l, EnglishArabicPicker& picker) {
    const bool arabic = l == Language::Arabic;
    GameObject& v = widget(versions, page + (arabic ? " Arabic" : " English"), {500, 260}, {1000, 520});
    const TextAnchor along = arabic ? TextAnchor::UpperRight : TextAnchor::UpperLeft;
    words(v, "Heading", text("title", l), {500, 495}, {960, 30}, 18, l, arabic ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
    words(v, "Title", text(std::string(p.topic) + ".title", l), {500, 445}, {960, 50}, 32, l,
          arabic ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
    words(v, "Body", text(std::string(p.topic) + ".body", l), {500, 250}, {960, 320}, 20, l, along);
    Button& confirm = smallButton(v, page + " Confirm" + (arabic ? " Arabic" : " English"), text("confirm", l),
                                  {arabic ? 90.0f : 910.0f, 40}, {160, 50}, &picker, "ConfirmButton");
    confirm.gameObject().getComponentInChildren<Text>(true)->font =
        arabic ? texts::kArabicFont.name : texts::kLatinFont.name;
    v.setActive(!arabic);
}

} // namespace

void addHowToPlay(GameObject& ui, MenuManager& menus, GameObject& openFrom) {
    for (int i = 0; i < kPageCount; ++i) {
        const Page& p = kPages[i];
        const std::string name = pageName(i);
        GameObject& page = widget(ui, name, {640, 360}, {1280, 720});
        page.addComponent<Image>()->color = Color(0.06f, 0.08f, 0.1f, 0.96f);
        auto* menu = page.addComponent<Menu>();
        menu->menuName = name;
        menus.menus.emplace_back(menu);

        // The versions are the holder's two children, English first: the picker that builds its
        // list from its children finds them there, the others are given them.
        GameObject& versions = widget(page, name + " Versions", {640, 400}, {1000, 520});
        EnglishArabicPicker* picker = addEnglishArabicPicker(versions, p.picker);
        addVersion(versions, name, p, Language::English, *picker);
        addVersion(versions, name, p, Language::Arabic, *picker);
        if (!picker->spec().fromChildren)
            for (Transform* c : versions.transform().children()) picker->characterList.emplace_back(&c->gameObject());

        // The frame stays whatever version shows, so a page with no version shown can still flip.
        smallButton(page, name + " To English", std::string(texts::languagePanelTexts().text("button", Language::English)),
                    {560, 90}, {140, 50}, picker, "ToggleEnglish");
        Button& toArabic =
            smallButton(page, name + " To Arabic", std::string(texts::languagePanelTexts().text("button", Language::Arabic)),
                        {720, 90}, {140, 50}, picker, "ToggleArabic");
        toArabic.gameObject().getComponentInChildren<Text>(true)->font = texts::kArabicFont.name;
        if (i > 0) smallButton(page, name + " Previous", "<", {90, 90}, {80, 50}, &menus, "OpenMenu", Value(pageName(i - 1)));
        if (i + 1 < kPageCount)
            smallButton(page, name + " Next", ">", {1190, 90}, {80, 50}, &menus, "OpenMenu", Value(pageName(i + 1)));
        smallButton(page, name + " Close", "X", {1230, 680}, {60, 50}, &menus, "OpenMenu", Value(std::string("MainMenu")));
        page.setActive(false);
    }
    // The way in: under the menu's own buttons, moving with them when the menu mirrors.
    smallButton(openFrom, kHowToPlayMenu, "?", {100, 100}, {60, 40}, &menus, "OpenMenu", Value(pageName(0)));
}

} // namespace kv::content
