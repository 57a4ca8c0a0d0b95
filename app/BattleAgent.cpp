#include "app/BattleAgent.h"

#include <memory>
#include <string>

#include "app/Play.h"
#include "battle/GameManager.h"
#include "battle/GameManagerOffline.h"
#include "battle/StartGameManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace kv::app {

namespace {

// A short pause before each press, as a player would take.
constexpr float kPause = 0.5f;

// The operable button of that name in the loaded scene, or null.
Button* findButton(World& w, const char* name) {
    GameObject* o = w.scene().find(name);
    Button* b = o ? o->getComponent<Button>() : nullptr;
    return b && b->canBeOperated() ? b : nullptr;
}

class BattleAgent : public PlayAgent {
public:
    void beforeFrame(World& w) override {
        const int scene = w.scene().buildIndex();
        if (scene != lastScene_) {
            lastScene_ = scene;
            sceneTime_ = 0;
        }
        sceneTime_ += w.time().unscaledDeltaTime;
        if (scene == 0) {
            if (inBattle_) ended_ = true;
            // One battle per run: once it is over the menu stays.
            if (!started_ && sceneTime_ >= kPause) {
                Button* offline = findButton(w, "Offline");
                Button* start = findButton(w, "Start");
                if (offline && start && offline->click() && start->click()) started_ = true;
            }
            return;
        }
        if (auto* match = w.scene().findObjectOfType<StartGameManager>()) {
            inBattle_ = true;
            released_ = released_ || match->carFireAi;
            if (!readyPressed_ && sceneTime_ >= kPause)
                if (Button* ready = findButton(w, "Ready Button")) readyPressed_ = ready->click();
        }
        if (GameManagerOffline* single = GameManagerOffline::Instance.get().get())
            if (!single->enemy) ended_ = true;
        kills_ = killCounter();
    }

    void progressFields(World&, std::vector<std::pair<std::string, std::string>>& f) override {
        f.emplace_back("kills", kills_);
        f.emplace_back("countdown released", released_ ? "yes" : "no");
    }

    void summaryFields(World&, std::vector<std::pair<std::string, std::string>>& f) override {
        f.emplace_back("kills", kills_);
        f.emplace_back("battle ended", ended_ ? "yes" : "no");
        f.emplace_back("countdown released", released_ ? "yes" : "no");
    }

private:
    std::string killCounter() const {
        if (GameManager* gm = GameManager::Instance.get().get())
            if (Text* t = gm->textEnemy.get()) return t->text;
        if (GameManagerOffline* single = GameManagerOffline::Instance.get().get())
            if (Text* t = single->textEnemy.get()) return t->text;
        return kills_;
    }

    int lastScene_ = -1;
    float sceneTime_ = 0;
    bool started_ = false;
    bool readyPressed_ = false;
    bool inBattle_ = false;
    bool ended_ = false;
    bool released_ = false;
    std::string kills_ = "-";
};

} // namespace

void registerBattleAgent() {
    addPlayAgent([](const PlayOptions&) { return std::make_unique<BattleAgent>(); });
}

} // namespace kv::app
