#pragma once
// The main menu's language choice: the nine language buttons store the language under
// "Langauge" and apply it to the menu: the table's texts into the text slots, the font, the
// layout (mirrored for Arabic) and that language's notice. The same component owns the one-time
// notice panel ("Notice") and the buildings toggle ("Bulidings").

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "localisation/Language.h"
#include "localisation/ReadingDirection.h"

namespace kv {

class GameObject;
class RectTransform;
class ScrollRect;
class Text;

class LanguageManager : public Component {
    KV_OPERATIONS(LanguageManager)
public:
    // The text slots, by slot number (89: 0 to 88).
    std::vector<Ref<Text>> GameLanguage;
    std::string Font_1; // Arabic
    std::string Font_2; // Russian, Chinese, German, French, Japanese, Turkish, Spanish
    std::string Font_3; // not applied
    // The 31 elements that move with the reading direction, and the two layouts' places.
    std::vector<Ref<RectTransform>> menuOrignal;
    std::vector<Ref<RectTransform>> menuArabic;
    std::vector<Ref<RectTransform>> menuEnglish;
    Ref<GameObject> arabicTextNotice, EnglishTextNotice, RussiaTextNotice, FrunshTextNotice, GermanTextNotice,
        TurkyTextNotice, ISPANSHTextNotice, ChaineseTextNotice, JapanesTextNotice;
    Ref<Text> EnglishTextNoticetext; // not used
    Ref<GameObject> NoticeView;
    Ref<ScrollRect> NoticeScrollrec;
    Ref<GameObject> NoticeToggle;
    Ref<RectTransform> rc;
    bool toggle = false;
    bool buildingsToggle = false;
    Ref<GameObject> buildingsToggleObject;
    Ref<GameObject> buildingsToggleObjectSingalPlayer;
    // Panels whose own parts change sides for Arabic besides the 31 elements: a row of buttons
    // then reads from the right, a dialog's parts swap sides and its labels align to the right.
    std::vector<Ref<RectTransform>> mirroredInside;

    static constexpr int kSlots = 89;
    static constexpr int kLayoutElements = 31;

    void awake() override;
    void start() override;
    void update() override;

    // The language buttons; each stores its argument under "Langauge" as it stands.
    void arabic(std::string _GameLanguage);
    void English(std::string _GameLanguage);
    void russian(std::string _GameLanguage);
    void Chinese(std::string _GameLanguage);
    void German(std::string _GameLanguage);
    void French(std::string _GameLanguage);
    void Japanese(std::string _GameLanguage);
    void Turkish(std::string _GameLanguage);
    void Spanish(std::string _GameLanguage);
    // The notice panel's Ok button.
    void Notice();
    // The buildings toggle's value-changed handler.
    void Buildings();

    // Applies `language` as its button does, storing `stored` under "Langauge".
    void apply(texts::Language language, const std::string& stored);

private:
    void applyFonts(texts::Language language);
    void applyTexts(texts::Language language);
    void applyLayout(texts::Language language);
    void showNotice(texts::Language language);
    GameObject* noticeOf(texts::Language language) const;

    // The fonts the scene gave the slots, which English puts back.
    std::vector<std::string> authoredFonts_;
    // The parts of the mirroredInside panels.
    MirroredParts insideParts_;
};

} // namespace kv
