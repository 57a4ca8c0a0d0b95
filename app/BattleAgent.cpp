#include "app/BattleAgent.h"

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "app/BotObserver.h"
#include "app/BotDriver.h"
#include "app/BotPauseMenu.h"
#include "app/BotSoldier.h"
#include "app/GarageAgent.h"
#include "app/Play.h"
#include "battle/GameManager.h"
#include "battle/GameManagerOffline.h"
#include "battle/StartGameManager.h"
#include "content/HudContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/client/RoomClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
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

std::string number(double v, int digits) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", digits, v);
    return buf;
}

class BattleAgent : public PlayAgent {
public:
    explicit BattleAgent(const PlayOptions& o) : online_(!o.server.empty()), ownVehicle_(o.garage) {
        // Online the room's crates are shared and the battle is short: the bot tops its weapon
        // up at a crate once a fiftieth of its rounds are spent, or between two enemies.
        if (online_) {
            soldier_.topUpShare = 0.98f;
            soldier_.topUpBetweenFights = true;
        }
        if (!o.traceFile.empty()) {
            traceFile_.open(o.traceFile, std::ios::out | std::ios::trunc);
            if (!traceFile_) Log::error("cannot write the trace file '" + o.traceFile + "'; playing without a trace");
        }
        observer_ = std::make_unique<BotObserver>(traceFile_.is_open() ? &traceFile_ : nullptr);
    }

    void begin(World& w) override { observer_->begin(w); }

    void beforeFrame(World& w) override {
        const int scene = w.scene().buildIndex();
        if (scene != lastScene_ || w.scenesLoaded() != lastLoad_) {
            lastScene_ = scene;
            lastLoad_ = w.scenesLoaded();
            sceneTime_ = 0;
            match_ = nullptr;
            nextMatchSearch_ = 0;
            menuPressed_ = false;
            levelStep_ = 0;
            nextPress_ = 0;
            readyPressed_ = false;
            battleCounted_ = false;
        }
        sceneTime_ += w.time().unscaledDeltaTime;
        if (scene == 0) {
            if (inBattle_) ended_ = true;
            // Back at the menu after a battle, the bot starts the next one. Online the way to
            // the battle goes through the lobby (the online agent).
            if (!online_ && !menuPressed_ && sceneTime_ >= kPause && !garageVisitPending()) {
                // The bot fights among the buildings (its cover): it ticks the menu's toggle.
                if (GameObject* o = w.scene().find("Buildings"))
                    if (Toggle* buildings = o->getComponent<Toggle>(); buildings && !buildings->isOn()) buildings->click();
                menuPressed_ = startFromLevelPage(w);
            }
            return;
        }
        // The match manager, kept once found. A search walks every object of the scene: without
        // one, it is looked for every frame while the scene starts, then twice a second.
        if (!match_ && sceneTime_ >= nextMatchSearch_) {
            if (sceneTime_ > 4 * kPause) nextMatchSearch_ = sceneTime_ + kPause;
            match_ = w.scene().findObjectOfType<StartGameManager>();
        }
        if (StartGameManager* match = match_.get()) {
            inBattle_ = true;
            if (!battleCounted_) {
                battleCounted_ = true;
                ++battles_;
            }
            released_ = released_ || match->carFireAi;
            // Once in the run, before Ready: a visit to the pause menu's settings.
            if (!readyPressed_ && sceneTime_ >= kPause && !pauseMenu_.beforeFrame(w))
                if (Button* ready = findButton(w, "Ready Button")) readyPressed_ = ready->click();
        }
        if (GameManagerOffline* single = GameManagerOffline::Instance.get().get())
            if (!single->enemy) ended_ = true;
        if (inBattle_) {
            // Armed, the bot takes the truck: it drives toward the enemy and mans the gun, then
            // fights on foot again.
            const auto a = soldier_.activity();
            const bool armed = a != BotSoldier::Activity::Waiting && a != BotSoldier::Activity::Arming;
            // Online the room's master takes the truck they all start beside and the others
            // fight on foot; a player who chose a vehicle in the garage drives that one.
            if (online_ && !crewChosen_ && RoomClient::of(w).inRoom()) {
                crewChosen_ = true;
                onFoot_ = !ownVehicle_ && !RoomClient::of(w).isMasterClient();
            }
            if (onFoot_ || !driver_.beforeFrame(w, armed)) soldier_.beforeFrame(w);
        }
    }

    void afterFrame(World& w, std::uint64_t frame) override {
        observer_->afterFrame(w, frame);
        counter_ = killCounter();
    }

    void end(World&) override {
        if (traceFile_.is_open()) traceFile_.flush();
    }

    void progressFields(World& w, std::vector<std::pair<std::string, std::string>>& f) override {
        f.emplace_back("kills", std::to_string(observer_->kills()));
        f.emplace_back("health", health());
        f.emplace_back("shots", std::to_string(observer_->shots()));
        f.emplace_back("bot", BotSoldier::name(soldier_.activity()));
        f.emplace_back("vehicle", BotDriver::name(driver_.stage()));
        f.emplace_back("ping", BotPauseMenu::ping(w));
        f.emplace_back("fps", BotPauseMenu::fps(w));
    }

    void summaryFields(World&, std::vector<std::pair<std::string, std::string>>& f) override {
        f.emplace_back("kills", std::to_string(observer_->kills()));
        f.emplace_back("counter", counter_);
        f.emplace_back("shots", std::to_string(observer_->shots()));
        f.emplace_back("hits", std::to_string(observer_->hits()));
        f.emplace_back("soldier", observer_->soldierState());
        f.emplace_back("health", health());
        f.emplace_back("moved", number(observer_->moved(), 1) + " m");
        f.emplace_back("damage taken", number(observer_->damageTaken(), 0));
        f.emplace_back("deaths", std::to_string(observer_->deaths()));
        f.emplace_back("healed", number(soldier_.healed(), 0));
        f.emplace_back("on stretcher", std::to_string(observer_->stretcherRides()));
        f.emplace_back("ragdoll falls", std::to_string(observer_->ragdollFalls()));
        f.emplace_back("ragdoll recoveries", std::to_string(observer_->ragdollRecoveries()));
        f.emplace_back("steps", std::to_string(observer_->steps()));
        f.emplace_back("foot steps", std::to_string(observer_->footSteps()));
        f.emplace_back("foot rests", std::to_string(observer_->footRests()));
        f.emplace_back("battles", std::to_string(battles_));
        f.emplace_back("driven", number(driver_.driven(), 1) + " m");
        f.emplace_back("mounted rounds", std::to_string(driver_.mountedRounds()));
        f.emplace_back("battle ended", ended_ ? "yes" : "no");
        f.emplace_back("countdown released", released_ ? "yes" : "no");
        f.emplace_back("paused", std::to_string(pauseMenu_.visits()));
        f.emplace_back("look sensitivity", number(pauseMenu_.lookSensitivity(), 2));
        f.emplace_back("quality", pauseMenu_.quality());
    }

private:
    // Single Player (which chooses offline play and opens its screen), then the level page's
    // second level (the map of build index 2) played behind the loading screen, a press every
    // half second as a player would; true once it is pressed. The battles after the first (or
    // a menu without a level page) take the screen's Start button, which plays the same map
    // behind the same loading screen.
    bool startFromLevelPage(World& w) {
        if (sceneTime_ < nextPress_) return false;
        nextPress_ = sceneTime_ + kPause;
        switch (levelStep_) {
        case 0: {
            if (Button* levels = findButton(w, "Levels"); levels && battles_ == 0) {
                if (levels->click()) levelStep_ = 1;
                return false;
            }
            if (Button* start = findButton(w, "Start")) return start->click();
            if (Button* offline = findButton(w, "Offline")) offline->click();
            return false;
        }
        case 1:
            if (Button* next = findButton(w, "Level Next"); next && next->click()) levelStep_ = 2;
            return false;
        default: {
            Button* play = findButton(w, content::hud::kLevelPlay[1]);
            return play && play->click();
        }
        }
    }

    std::string health() const {
        const float h = observer_->health();
        return h < 0 ? "-" : number(h, 0);
    }

    // The kill counter as the battle screen shows it ("-" without one).
    std::string killCounter() const {
        if (GameManager* gm = GameManager::Instance.get().get())
            if (Text* t = gm->textEnemy.get()) return t->text;
        if (GameManagerOffline* single = GameManagerOffline::Instance.get().get())
            if (Text* t = single->textEnemy.get()) return t->text;
        return counter_;
    }

    bool online_ = false;
    bool ownVehicle_ = false;
    bool crewChosen_ = false;
    bool onFoot_ = false;
    std::ofstream traceFile_;
    std::unique_ptr<BotObserver> observer_;
    BotSoldier soldier_;
    BotDriver driver_;
    BotPauseMenu pauseMenu_;
    int lastScene_ = -1;
    float sceneTime_ = 0;
    Ref<StartGameManager> match_;
    float nextMatchSearch_ = 0;
    int lastLoad_ = -1;
    bool menuPressed_ = false;
    int levelStep_ = 0;
    float nextPress_ = 0;
    bool readyPressed_ = false;
    bool battleCounted_ = false;
    int battles_ = 0;
    bool inBattle_ = false;
    bool ended_ = false;
    bool released_ = false;
    std::string counter_ = "-";
};

} // namespace

void registerBattleAgent() {
    addPlayAgent([](const PlayOptions& o) -> std::unique_ptr<PlayAgent> {
        if (!o.bot) return nullptr; // the player plays in the window
        return std::make_unique<BattleAgent>(o);
    });
}

} // namespace kv::app
