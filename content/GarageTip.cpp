// The garage's tip: one panel in English and one in Arabic, the player flips between them and
// confirms the one to see on every visit (the two-way picker of the garage's canvas).
#include "content/BattleContent.h"
#include "content/GarageContent.h"

#include "engine/core/GameObject.h"
#include "engine/render/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "localisation/EnglishArabicPicker.h"
#include "localisation/Fonts.h"
#include "localisation/Texts.h"

namespace kv::content {

// Adds the tip as a strip on the given canvas, with the two texts on the left and the three
// buttons on the right.
void addGarageTip(GameObject& canvas) {
    GameObject& tip = widget(canvas, "Garage Tip", {560, 40}, {1000, 44});
    tip.addComponent<Image>()->color = Color(0.08f, 0.1f, 0.13f, 0.85f);
    // The versions are the picker's own children, English first.
    GameObject& versions = widget(tip, "Tip Versions", {380, 22}, {760, 44});
    struct Version {
        texts::Language language;
        const char* name;
        const char* font;
        TextAnchor anchor;
    };
    // The order of this list becomes the order of the children. Arabic is aligned to the right
    // edge, where its lines begin.
    for (const Version& v : {Version{texts::Language::English, "Tip English", texts::kLatinFont.name, TextAnchor::MiddleLeft},
                             Version{texts::Language::Arabic, "Tip Arabic", texts::kArabicFont.name, TextAnchor::MiddleRight}}) {
        auto* t = widget(versions, v.name, {380, 22}, {740, 40}).addComponent<Text>();
        // The text is taken for the version's own language and not for the stored one, so each
        // version stays in its language.
        t->text = std::string(texts::garageTexts().text("tip", v.language));
        t->font = v.font;
        t->fontSize = 16;
        t->alignment = v.anchor;
    }
    // Added once both versions exist as children, and on their parent, so the buttons made below
    // are not among its children.
    EnglishArabicPicker* picker = addEnglishArabicPicker(versions, "UI_English_Arabic");
    struct Flip {
        const char* name;
        texts::Language language;
        const char* operation;
        float x;
    };
    for (const Flip& f : {Flip{"Tip To English", texts::Language::English, "ToggleEnglish", 810},
                          Flip{"Tip To Arabic", texts::Language::Arabic, "ToggleArabic", 880},
                          Flip{"Tip Confirm", texts::Language::English, "ConfirmButton", 955}}) {
        Button& b = button(tip, f.name, "", {f.x, 22}, picker, f.operation);
        // Of the three buttons, only the confirm one lies beyond x = 900. It is 70 wide and the
        // others 64, and the caption's 35 or 32 below is half of that, which keeps it centred.
        b.gameObject().getComponent<RectTransform>()->setSizeDelta({f.x > 900 ? 70.0f : 64.0f, 36});
        Text* caption = b.gameObject().getComponentInChildren<Text>(true);
        caption->gameObject().getComponent<RectTransform>()->setAnchoredPosition({f.x > 900 ? 35.0f : 32.0f, 18});
        caption->gameObject().getComponent<RectTransform>()->setSizeDelta({70, 36});
        caption->fontSize = 16;
        // Comparing through string_view compares the characters; comparing the two pointers would
        // not be reliable.
        const bool confirm = std::string_view(f.operation) == "ConfirmButton";
        caption->text = confirm ? "OK" : std::string(texts::languagePanelTexts().text("button", f.language));
        // The confirm button shows a fixed "OK", so its English entry in the list serves only to
        // pick the Latin font here.
        caption->font = f.language == texts::Language::Arabic ? texts::kArabicFont.name : texts::kLatinFont.name;
    }
}

} // namespace kv::content
