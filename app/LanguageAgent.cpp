/*
 * Chooses a language on the main menu and collects the words the battle then shows. On build index
 * 0 afterFrame clicks the language's button once; in other scenes it keeps the latest countdown
 * word and ammunition caption for summaryFields. The agent exists only when a language was asked
 * for.
 */
#include "app/LanguageAgent.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>

#include "app/Play.h"
#include "battle/StartGameManager.h"
#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace kv::app {

namespace {

// True for an empty string too, so the caller tests for that first. The unsigned char matters
// because isdigit is undefined for negative values.
bool allDigits(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string shownText(const std::string& s) { return s.empty() ? "-" : "\"" + s + "\""; }

class LanguageAgent : public PlayAgent {
public:
    explicit LanguageAgent(std::string language) : language_(std::move(language)) {}

    void afterFrame(World& w, std::uint64_t) override {
        if (w.scene().buildIndex() == 0) {
            // Once the menu has started, before the bot's first press (it waits a moment).
            if (pressed_) return;
            GameObject* o = w.scene().find("Language " + language_);
            Button* b = o ? o->getComponent<Button>() : nullptr;
            // A click that is not accepted leaves pressed_ false, so the next frame tries again.
            if (b && b->canBeOperated()) pressed_ = b->click();
            return;
        }
        if (!match_) match_ = w.scene().findObjectOfType<StartGameManager>();
        // Plain numbers are skipped: after 3, 2, 1 and a word, the word is what stays.
        if (StartGameManager* m = match_.get())
            if (m->CountText && !m->CountText->text.empty() && !allDigits(m->CountText->text))
                startWord_ = m->CountText->text;
        if (GameObject* caption = w.scene().findWithTag(names::tag::AmmoShowText))
            if (Text* t = caption->getComponent<Text>(); t && !t->text.empty()) ammoCaption_ = t->text;
    }

    void end(World&) override {
        if (!pressed_) Log::warning("korvane play: the main menu has no button for " + language_);
    }

    void summaryFields(World&, std::vector<std::pair<std::string, std::string>>& f) override {
        // Read back from the settings, so the summary shows what was stored and not what was asked
        // for.
        const std::string stored = Settings::getString(names::key::Langauge.name);
        f.emplace_back("language", stored.empty() ? "-" : stored);
        f.emplace_back("start word", shownText(startWord_));
        f.emplace_back("ammo caption", shownText(ammoCaption_));
    }

private:
    std::string language_;
    bool pressed_ = false;
    Ref<StartGameManager> match_;
    std::string startWord_, ammoCaption_;
};

} // namespace

void registerLanguageAgent() {
    addPlayAgent([](const PlayOptions& o) -> std::unique_ptr<PlayAgent> {
        if (o.language.empty()) return nullptr;
        return std::make_unique<LanguageAgent>(o.language);
    });
}

} // namespace kv::app
