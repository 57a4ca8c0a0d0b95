#include "app/OnlineAgent.h"

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "app/GarageAgent.h"
#include "app/Play.h"
#include "battle/GameManager.h"
#include "battle/StartGameManager.h"
#include "battle/names.h"
#include "content/BattleContent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/net/client/NetworkView.h"
#include "engine/net/client/RoomClient.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "lobby/ChatManager.h"
#include "lobby/Lists.h"
#include "lobby/Menu.h"
#include "lobby/NetworkManager.h"
#include "combat/AiCarHealth.h"
#include "combat/Weapon.h"
#include "pickup/HaveWeapon.h"

namespace kv::app {

namespace {

// Simulated seconds per wall second online: the room's clients and the server share the
// wall clock, so every client keeps the same pace.
constexpr double kOnlinePace = 4.0;
// Seconds the lobby is watched for the room before this client makes it.
constexpr float kLookForRoom = 3.0f;

GameObject* anyNamed(Scene& s, const std::string& name) {
    for (GameObject* o : s.objects())
        if (!o->isDestroyed() && o->name() == name) return o;
    return nullptr;
}

bool press(World& w, const std::string& name) {
    for (GameObject* o : w.scene().objects())
        if (!o->isDestroyed() && o->name() == name)
            if (Button* b = o->getComponent<Button>(); b && b->canBeOperated()) return b->click();
    return false;
}

bool typeInto(World& w, const std::string& field, const std::string& text) {
    for (GameObject* o : w.scene().objects())
        if (!o->isDestroyed() && o->name() == field)
            if (InputField* f = o->getComponent<InputField>(); f && f->canBeOperated()) {
                f->setText("");
                return f->type(text);
            }
    return false;
}

bool shown(World& w, const std::string& name) {
    GameObject* o = anyNamed(w.scene(), name);
    return o && o->activeInHierarchy();
}

std::string joined(const std::set<int>& ids) {
    std::string out;
    for (int id : ids) out += (out.empty() ? "" : ",") + std::to_string(id);
    return out.empty() ? "-" : out;
}

bool isCrateTemplate(const std::string& name) {
    for (const content::CrateKind& k : content::kCrateKinds)
        if (name == k.networked) return true;
    return false;
}

// One of the battle managers' ammunition crates (the ones a weapon takes its rounds from).
const char* crateKindOf(const GameObject& o) {
    for (const content::CrateKind& k : content::kCrateKinds)
        if (o.compareTag(k.tag)) return k.tag;
    return nullptr;
}

class OnlineAgent : public PlayAgent {
public:
    explicit OnlineAgent(const PlayOptions& o) : o_(o) {
        nick_ = o.nick.empty() ? "bot" + std::to_string(o.seed % 10000) : o.nick;
    }

    void begin(World&) override {
        NetworkManager::ServerAddress = o_.server;
        wallStart_ = std::chrono::steady_clock::now();
    }

    void beforeFrame(World& w) override {
        if (!o_.bot) return; // a player in the window goes online through the screens
        if (garageVisitPending()) return; // --garage: the garage first
        const int scene = w.scene().buildIndex();
        if (scene != lastScene_) {
            lastScene_ = scene;
            stepTime_ = 0;
            if (scene != 0) inBattle_ = true;
        }
        stepTime_ += w.time().unscaledDeltaTime;
        if (scene == 0) menu(w);
        else battle(w);
    }

    void afterFrame(World& w, std::uint64_t frame) override {
        observe(w);
        if (!o_.bot) return;
        // Keep the room's pace: no faster than kOnlinePace times the wall clock.
        const double simulated = static_cast<double>(frame) * w.time().unscaledDeltaTime;
        const auto due = wallStart_ + std::chrono::duration<double>(simulated / kOnlinePace);
        std::this_thread::sleep_until(std::chrono::time_point_cast<std::chrono::steady_clock::duration>(due));
    }

    void progressFields(World&, std::vector<std::pair<std::string, std::string>>& f) override {
        f.emplace_back("online", step_);
        f.emplace_back("players", std::to_string(players_));
    }

    void summaryFields(World&, std::vector<std::pair<std::string, std::string>>& f) override {
        f.emplace_back("online", step_);
        f.emplace_back("room", room_.empty() ? "-" : room_);
        f.emplace_back("nick", nick_);
        // Whether this client made the room (its master when the battle started).
        f.emplace_back("master", master_ ? "yes" : "no");
        f.emplace_back("players", std::to_string(players_));
        f.emplace_back("others seen", std::to_string(othersSeen_.size()));
        char moved[32];
        std::snprintf(moved, sizeof moved, "%.1f m", othersMoved_);
        f.emplace_back("others moved", moved);
        f.emplace_back("enemies", joined(enemies_));
        // The longest stretch of the released battle without an enemy vehicle on this screen.
        char gap[32];
        std::snprintf(gap, sizeof gap, "%.1f s", std::max(longestGap_, gapSoFar_));
        f.emplace_back("enemy gap", gap);
        // The room's kills this screen counted while every player was in the battle: a kill told
        // before a player left reaches everyone before the leave.
        f.emplace_back("kills while all played", std::to_string(wholeRoomKills_));
        f.emplace_back("crates", joined(crates_));
        // The crates of the room as this client saw them: which of its own soldier's weapons took
        // rounds from which kind, the crates that went, and the ones made during the battle
        // (view:kind:the actor that made it), with this client's actor number to match them.
        f.emplace_back("actor", std::to_string(actor_));
        std::string uses;
        for (const auto& [kind, n] : crateUses_) uses += (uses.empty() ? "" : ",") + kind + ":" + std::to_string(n);
        f.emplace_back("crate uses", uses.empty() ? "-" : uses);
        f.emplace_back("crates taken", joined(cratesTaken_));
        std::string made;
        for (const auto& [id, c] : cratesMade_)
            made += (made.empty() ? "" : ",") + std::to_string(id) + ":" + c.kind + ":" + std::to_string(c.creator);
        f.emplace_back("crates made", made.empty() ? "-" : made);
        // The room's masters while the crates were watched (the first, and whoever took over).
        f.emplace_back("masters", joined(mastersSeen_));
        f.emplace_back("chat said", said_.empty() ? "-" : "\"" + said_ + "\"");
        f.emplace_back("chat seen", seen_.empty() ? "-" : "\"" + seen_ + "\"");
    }

private:
    struct Crate {
        std::string kind;
        int creator = 0; // 0: one of the map's own
        Vec3 at;
    };

    void go(const char* step) {
        step_ = step;
        stepTime_ = 0;
    }

    void menu(World& w) {
        RoomClient& room = RoomClient::of(w);
        if (inBattle_) {
            go("back in the menu");
            return;
        }
        if (step_ == "menu") {
            if (stepTime_ > 0.5f && press(w, "Online")) go("nickname");
        } else if (step_ == "nickname") {
            if (typeInto(w, "Player Name", nick_)) go("lobby");
        } else if (step_ == "lobby") {
            if (!room.inLobby()) return;
            if (shown(w, "Room Password Panel")) {
                if (typeInto(w, "Room Password", o_.password) && press(w, "Join Private")) go("joining");
                return;
            }
            for (RoomItem* e : w.scene().findObjectsOfType<RoomItem>())
                if (e->_roomInfo.name == o_.room)
                    if (Button* b = e->getComponent<Button>(); b && b->canBeOperated() && b->click()) {
                        if (!shown(w, "Room Password Panel")) go("joining");
                        return;
                    }
            if (stepTime_ > kLookForRoom) go("create");
        } else if (step_ == "create") {
            if (!press(w, "Create Room")) return;
            const int limit = o_.players <= 2 ? 2 : o_.players <= 4 ? 4 : 8;
            bool ok = typeInto(w, "Room Name", o_.room) && press(w, "Players " + std::to_string(limit));
            if (ok && !o_.password.empty())
                ok = press(w, "Private") && press(w, "Create") && typeInto(w, "New Password", o_.password) &&
                     press(w, "Confirm Password");
            if (ok && press(w, "Create")) go("joining");
            else go("lobby");
        } else if (step_ == "joining") {
            if (shown(w, "Error Back")) {
                // Someone made the room first, or the password was wrong: look again.
                press(w, "Error Back");
                go("lobby");
            } else if (room.inRoom()) {
                room_ = room.roomName();
                go("room");
            } else if (stepTime_ > 10) {
                go("lobby");
            }
        } else if (step_ == "room") {
            if (!room.inRoom()) {
                go("lobby");
                return;
            }
            players_ = std::max(players_, room.roomPlayerCount());
            master_ = room.isMasterClient();
            if (room.roomPlayerCount() != lastCount_) {
                lastCount_ = room.roomPlayerCount();
                countSince_ = stepTime_;
            }
            // The master starts once everyone it waits for is in, and the count has settled.
            if (master_ && lastCount_ >= o_.players && stepTime_ - countSince_ > 1.0f && press(w, "Start Game"))
                go("starting");
        }
    }

    void battle(World& w) {
        RoomClient& room = RoomClient::of(w);
        // Streams keep their rate per wall second, as the server budgets them, at any pace.
        room.serializationRate = 20.0f / static_cast<float>(kOnlinePace);
        room.sendRate = 20.0f / static_cast<float>(kOnlinePace);
        if (room.inRoom()) players_ = std::max(players_, room.roomPlayerCount());
        if (step_ != "battle" && step_ != "released") go("battle");
        StartGameManager* match = w.scene().findObjectOfType<StartGameManager>();
        if (step_ == "battle" && match && match->carFireAi) {
            const std::string line = "hello from " + nick_;
            if (typeInto(w, ChatManager::kFieldName, line) && press(w, "Send")) {
                said_ = line;
                go("released");
            }
        }
    }

    void observe(World& w) {
        Scene& s = w.scene();
        if (s.buildIndex() == 0) return;
        RoomClient& room = RoomClient::of(w);
        if (GameObject* t = anyNamed(s, ChatManager::kTextName))
            if (Text* text = t->getComponent<Text>()) {
                const std::string& line = text->text;
                if (line.find("  :  ") != std::string::npos && line.rfind(nick_ + "  :  ", 0) != 0) seen_ = line;
            }
        if (!room.inRoom()) return;
        actor_ = room.localActor();
        watchEnemyVehicles(w);
        const bool wholeRoom = room.roomPlayerCount() >= players_;
        // The crates are the room's: watched from when the whole room plays to this client's
        // end, across a player's leave (they stay, and the next master takes them over).
        cratesWatched_ = cratesWatched_ || wholeRoom;
        if (cratesWatched_) mastersSeen_.insert(room.masterActor());
        if (wholeRoom && step_ == "released")
            if (GameManager* manager = GameManager::Instance.get().get()) wholeRoomKills_ = manager->aliveEnemy;
        if (w.scenesLoaded() != crateScene_) {
            crateScene_ = w.scenesLoaded();
            cratesHere_.clear();
        }
        std::set<int> present;
        GameObject* mine = nullptr;
        for (GameObject* o : s.objects()) {
            if (o->isDestroyed()) continue;
            NetworkView* v = o->getComponent<NetworkView>();
            if (!v || v->viewId == 0) continue;
            if (const char* kind = crateKindOf(*o); kind && cratesWatched_ && !o->transform().parent()) {
                present.insert(v->viewId);
                auto [it, fresh] = cratesHere_.try_emplace(v->viewId, Crate{kind, v->creatorActor, {}});
                it->second.at = o->transform().position();
                if (fresh && v->creatorActor != 0) cratesMade_.emplace(v->viewId, it->second);
            }
            if (o->compareTag(names::tag::Player) && v->isMine()) mine = o;
            if (o->compareTag(names::tag::Player) && v->ownerActor() != room.localActor()) {
                othersSeen_.insert(v->viewId);
                const Vec3 p = o->transform().position();
                auto [it, fresh] = lastSeen_.try_emplace(v->viewId, p);
                if (!fresh) {
                    othersMoved_ += (p - it->second).magnitude();
                    it->second = p;
                }
            }
            // The map's own enemies and the master's successors, as the room knows them.
            if (o->compareTag(names::tag::Enemy)) enemies_.insert(v->viewId);
            if (isCrateTemplate(v->templateName)) crates_.insert(v->viewId);
        }
        if (!cratesWatched_) return;
        // Crates that went since the last frame; the one nearest this client's soldier is the
        // one its weapon took when the weapon's rounds went up in the same frame.
        std::vector<Crate> gone;
        for (auto it = cratesHere_.begin(); it != cratesHere_.end();) {
            if (present.count(it->first)) {
                ++it;
                continue;
            }
            cratesTaken_.insert(it->first);
            gone.push_back(it->second);
            it = cratesHere_.erase(it);
        }
        watchOwnRounds(mine, gone);
    }

    void watchEnemyVehicles(World& w) {
        if (step_ != "released") return;
        bool any = false;
        for (AiCarHealth* h : w.scene().findObjectsOfType<AiCarHealth>())
            if (!h->dead && !h->gameObject().isDestroyed()) any = true;
        if (any) {
            longestGap_ = std::max(longestGap_, gapSoFar_);
            gapSoFar_ = 0;
        } else {
            gapSoFar_ += w.time().unscaledDeltaTime;
        }
    }

    void watchOwnRounds(GameObject* soldier, const std::vector<Crate>& gone) {
        std::map<const Weapon*, int> now;
        if (HaveWeapon* have = soldier ? soldier->getComponent<HaveWeapon>() : nullptr)
            for (GameObject* item : {have->Weapon.get(), have->Weapon2.get()})
                if (Weapon* gun = item ? item->getComponent<Weapon>() : nullptr)
                    now[gun] = gun->currentAmmo + gun->AmmunitionStore;
        bool filled = false;
        for (const auto& [gun, rounds] : now)
            if (auto it = rounds_.find(gun); it != rounds_.end() && rounds > it->second) filled = true;
        rounds_ = std::move(now);
        if (!filled || gone.empty()) return;
        const Vec3 at = soldier->transform().position();
        const Crate* nearest = &gone.front();
        for (const Crate& c : gone)
            if (Vec3::distance(c.at, at) < Vec3::distance(nearest->at, at)) nearest = &c;
        ++crateUses_[nearest->kind];
    }

    PlayOptions o_;
    std::string nick_;
    std::string step_ = "menu";
    float stepTime_ = 0;
    int lastScene_ = -1;
    bool inBattle_ = false;
    std::string room_;
    bool master_ = false;
    int players_ = 0;
    int lastCount_ = 0;
    float countSince_ = 0;
    std::set<int> othersSeen_;
    std::map<int, Vec3> lastSeen_;
    double othersMoved_ = 0;
    std::set<int> enemies_;
    double gapSoFar_ = 0;
    double longestGap_ = 0;
    int wholeRoomKills_ = 0;
    std::set<int> crates_;
    int actor_ = 0;
    int crateScene_ = -1;
    bool cratesWatched_ = false;
    std::set<int> mastersSeen_;
    std::map<int, Crate> cratesHere_;
    std::map<int, Crate> cratesMade_;
    std::set<int> cratesTaken_;
    std::map<std::string, int> crateUses_;
    std::map<const Weapon*, int> rounds_;
    std::string said_;
    std::string seen_;
    std::chrono::steady_clock::time_point wallStart_;
};

} // namespace

void registerOnlineAgent() {
    addPlayAgent([](const PlayOptions& o) -> std::unique_ptr<PlayAgent> {
        if (o.server.empty()) return nullptr;
        return std::make_unique<OnlineAgent>(o);
    });
}

} // namespace kv::app
