/*
 * Watches a battle by comparing the state after each frame with what it remembered from the frame
 * before, and turns the differences into running totals and, when a trace stream is set, JSON
 * lines. afterFrame first spots a scene change, then reads the soldier and then the enemies; that
 * order matters because the weapon checks set firedThisFrame_, which decides whether an enemy's
 * damage or death is credited to the soldier. sceneChanged clears the per-scene memory and leaves
 * the totals. Game objects are held through Ref handles and tested before use, since they can go
 * between frames.
 */
#include "app/BotObserver.h"

#include "vehicles/GunnerSeat.h"

#include <algorithm>
#include <cmath>

#include "app/Json.h"
#include "battle/LoadingModal.h"
#include "battle/names.h"
#include "content/HudContent.h"
#include "combat/AiCarHealth.h"
#include "combat/Weapon.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "pickup/HaveWeapon.h"
#include "pickup/PickUpWeapon.h"
#include "pickup/weaponpickplayer.h"
#include "soldier/ThirdPersonUserControl.h"

namespace kv::app {

namespace {

// A fall of the soldier's health smaller than this is the downed soldier bleeding out, not a hit.
constexpr float kSoldierHitAtLeast = 0.5f;

bool isCrateTag(const std::string& tag) {
    for (const char* t : names::tag::ammo)
        if (tag == t) return true;
    return false;
}

// What kind of battle object a new root object is, or null for effects and scenery.
const char* spawnKind(GameObject& o) {
    // The first match wins, so an enemy that also carries the vehicle tag counts as an enemy, and
    // the weapon test comes last so that it does not claim any of the others.
    if (o.compareTag(names::tag::Player)) return "soldier";
    if (o.getComponent<AiCarHealth>()) return "enemy";
    if (isCrateTag(o.tag())) return "crate";
    if (o.compareTag(names::tag::Car)) return "vehicle";
    if (o.compareTag(names::tag::DeathCam)) return "death camera";
    if (o.getComponent<Weapon>()) return "weapon";
    return nullptr;
}

GameObject* enemyRootOf(GameObject& marker) {
    Transform* p = marker.transform().parent();
    return p ? &p->root().gameObject() : nullptr;
}

} // namespace

BotObserver::BotObserver(std::ostream* trace) : trace_(trace) {}

JsonLine BotObserver::event(const char* kind) {
    JsonLine line;
    line.field("t", seconds_).field("frame", static_cast<long long>(frame_)).field("event", kind);
    return line;
}

// Writes through trace_ without a test, so callers must have checked it; watchLoading,
// watchOpening and scanNewObjects rely on the checks in afterFrame. events_ therefore counts
// written lines and does not grow without a trace.
void BotObserver::emit(JsonLine& line) {
    ++events_;
    *trace_ << line.str() << '\n';
}

void BotObserver::begin(World& w) { sceneChanged(w); }

void BotObserver::afterFrame(World& w, std::uint64_t frame) {
    frame_ = frame;
    seconds_ = w.time().unscaledTime;
    firedThisFrame_ = false;
    // The address alone is not enough: a reloaded scene can land where the old one was, and the
    // load count still differs then.
    if (&w.scene() != scene_ || w.scenesLoaded() != scenesLoaded_) sceneChanged(w);
    Scene& s = w.scene();
    watchSoldier(s);
    watchEnemies(s);
    if (trace_) scanNewObjects(s);
    if (trace_ && w.sceneLoadPending()) watchLoading();
    if (trace_) watchOpening();
}

void BotObserver::watchOpening() {
    if (GameObject* o = opening_.get(); o && o->activeInHierarchy()) {
        const CanvasGroup* group = o->getComponent<CanvasGroup>();
        JsonLine line = event("opening");
        line.field("shade", std::round(static_cast<double>(group ? group->alpha() : 1) * 100) / 100);
        emit(line);
    }
    // tipShown_ is set when the scene starts with a tip and cleared here, so the removal is
    // reported once per scene.
    if (tipShown_ && !tip_.get()) {
        tipShown_ = false;
        JsonLine line = event("tip");
        line.field("gone", true);
        emit(line);
    }
}

void BotObserver::watchLoading() {
    // The loading overlay as the player sees it while the next scene loads: its bar and how
    // dark it has grown.
    const LoadingModal* overlay = LoadingModal::s_Instance.get().get();
    if (!overlay || !overlay->gameObject().activeInHierarchy()) return;
    const Slider* bar = overlay->gameObject().getComponentInChildren<Slider>();
    const CanvasGroup* group = overlay->getComponent<CanvasGroup>();
    auto rounded = [](float v) { return std::round(static_cast<double>(v) * 100) / 100; };
    JsonLine line = event("loading");
    line.field("bar", rounded(bar ? bar->value() : 0)).field("shade", rounded(group ? group->alpha() : 1));
    emit(line);
}

void BotObserver::sceneChanged(World& w) {
    Scene& s = w.scene();
    scene_ = &s;
    scenesLoaded_ = w.scenesLoaded();
    lastSerial_ = 0;
    soldier_ = nullptr;
    control_ = nullptr;
    soldierSeen_ = false;
    soldierDead_ = false;
    deathCounted_ = false;
    // -1 stands for no reading yet, which keeps the first real health value from counting as a hit
    // or as damage.
    health_ = -1;
    hasLastPosition_ = false;
    hadAmmoCrate_ = false;
    carriedItems_.clear();
    weapons_.clear();
    mounted_ = Carried{};
    opening_ = s.find(content::hud::kOpeningOverlay);
    tip_ = s.find(content::hud::kBattleTip);
    tipShown_ = tip_.get() != nullptr;
    enemies_.clear();
    knownEnemies_.clear();
    if (!trace_) return;
    JsonLine line = event("scene");
    line.field("index", s.buildIndex()).field("name", s.name());
    emit(line);
}

void BotObserver::scanNewObjects(Scene& s) {
    // Objects are kept in creation order and serials only grow, so the new ones are at the end.
    const std::vector<GameObject*>& all = s.objects();
    // Walks back from the end, so the cost depends on the new objects and not on the scene:
    // serials 3, 5, 9, 12 with lastSerial_ at 5 stop at index 2 and visit 9 and 12.
    std::size_t first = all.size();
    while (first > 0 && all[first - 1]->serial() > lastSerial_) --first;
    for (std::size_t i = first; i < all.size(); ++i) {
        GameObject& o = *all[i];
        // Advanced before the filters, so an object is examined once; one that is skipped now is
        // not looked at again even if it later loses its parent or gains a component.
        lastSerial_ = std::max(lastSerial_, o.serial());
        if (o.transform().parent() || o.isDestroyed()) continue;
        const char* kind = spawnKind(o);
        if (!kind) continue;
        const Vec3 p = o.transform().position();
        JsonLine line = event("spawn");
        line.field("kind", kind).field("name", o.name()).field("x", p.x).field("y", p.y).field("z", p.z);
        emit(line);
    }
}

void BotObserver::watchSoldier(Scene& s) {
    if (soldier_ && soldier_->isDestroyed()) soldier_ = nullptr;
    if (!soldier_ && soldierSeen_ && !soldierDead_) {
        // Gone: the death sequence removes the soldier and leaves its death camera.
        soldierDead_ = true;
        // The dead flag may have counted this death in an earlier frame, while the soldier still
        // existed; deathCounted_ keeps the total at one. The trace line is written here, on
        // removal.
        if (!deathCounted_) ++deaths_;
        deathCounted_ = true;
        if (health_ > 0) damageTaken_ += health_;
        health_ = 0;
        if (trace_) {
            JsonLine line = event("death");
            line.field("target", "soldier");
            emit(line);
        }
        return;
    }
    if (!soldier_ && !soldierDead_) {
        GameObject* found = s.findWithTag(names::tag::Player);
        if (!found) return;
        soldier_ = found;
        control_ = found->getComponent<ThirdPersonUserControl>();
        soldierSeen_ = true;
    }
    GameObject* soldier = soldier_.get();
    if (!soldier) return;
    const Vec3 at = soldier->transform().position();
    // Height is left out, so falls and climbs add nothing: from (0, 1, 0) to (3, 5, 4) counts as
    // 5. The flag keeps the first reading from being measured from a stale point.
    if (hasLastPosition_) moved_ += Vec3{at.x - lastPosition_.x, 0, at.z - lastPosition_.z}.magnitude();
    lastPosition_ = at;
    hasLastPosition_ = true;
    if (ThirdPersonUserControl* c = control_.get()) {
        const float h = c->currentHealth;
        // Health is set when the soldier starts; a first reading of 0 is a soldier not started.
        if (health_ >= 0 && h < health_ - kSoldierHitAtLeast && trace_) {
            JsonLine line = event("hit");
            line.field("target", "soldier").field("damage", static_cast<double>(health_ - h)).field("health", static_cast<double>(h));
            emit(line);
        }
        // The total takes in each fall, even one too small for a hit line: 80 to 79.8 adds 0.2 and
        // prints nothing.
        if (health_ >= 0 && h < health_) damageTaken_ += health_ - h;
        if ((c->dead || c->deathStarted()) && !deathCounted_) {
            deathCounted_ = true;
            ++deaths_;
        }
        if (h > 0 || health_ >= 0) health_ = h;
    }
    watchWeapons(*soldier);
    watchMountedGun(*soldier);
    watchBody(*soldier);
}

// A soldier at a mounted gun hangs under its gunner seat's anchor; the gun is the seat's.
void BotObserver::watchMountedGun(GameObject& soldier) {
    Weapon* gun = nullptr;
    if (Transform* anchor = soldier.transform().parent())
        if (Transform* volume = anchor->parent())
            if (auto* seat = volume->gameObject().getComponent<GunnerSeat>(); seat && seat->OnTheCarWeapon)
                for (const Ref<Component>& c : seat->CarWeaponBehaviour)
                    if (auto* w = dynamic_cast<Weapon*>(c.get())) gun = w;
    // On taking, changing or leaving a gun, the current rounds become the baseline and nothing is
    // counted, so earlier fire from that gun is not put down to the soldier.
    if (gun != mounted_.weapon.get()) {
        mounted_ = gun ? Carried{gun, gun->currentAmmo, gun->AmmunitionStore} : Carried{};
        return;
    }
    if (!gun) return;
    // Magazine and reserve are summed so that a reload is not mistaken for fire: 3 + 27 becomes 30
    // + 0 and the sum stays 30. A refill raises the sum and just moves the baseline.
    const int before = mounted_.magazine + mounted_.reserve;
    const int now = gun->currentAmmo + gun->AmmunitionStore;
    if (now < before) {
        shots_ += before - now;
        firedThisFrame_ = true;
    }
    mounted_.magazine = gun->currentAmmo;
    mounted_.reserve = gun->AmmunitionStore;
}

void BotObserver::watchWeapons(GameObject& soldier) {
    // What the soldier carries, by its records: the weapons the pickups hold and the crate.
    GameObject* items[5] = {};
    GameObject* crate = nullptr;
    if (auto* hw = soldier.getComponent<HaveWeapon>()) {
        items[0] = hw->Weapon.get();
        items[1] = hw->Weapon2.get();
        if (hw->I_Have_Ammo) crate = hw->Ammo.get();
    }
    if (auto* byKind = soldier.getComponent<weaponpickplayer>()) {
        items[2] = byKind->weapon1.get();
        items[3] = byKind->weapon2.get();
    }
    if (auto* byLook = soldier.getComponent<PickUpWeapon>()) items[4] = byLook->currentWeapon.get();

    for (GameObject* item : items) {
        if (!item) continue;
        const bool known = std::any_of(carriedItems_.begin(), carriedItems_.end(),
                                       [item](const Ref<GameObject>& r) { return r.get() == item; });
        if (known) continue;
        carriedItems_.emplace_back(item);
        if (Weapon* w = item->getComponent<Weapon>()) weapons_.push_back({w, w->currentAmmo, w->AmmunitionStore});
        if (trace_) {
            JsonLine line = event("pickup");
            line.field("item", "weapon").field("name", item->name());
            emit(line);
        }
    }
    carriedItems_.erase(std::remove_if(carriedItems_.begin(), carriedItems_.end(),
                                       [&](const Ref<GameObject>& r) {
                                           // The null test has to come first: a destroyed item
                                           // reads as null, and an empty slot in items is null
                                           // too, so the search alone would match and keep it.
                                           return !r || std::find(std::begin(items), std::end(items), r.get()) == std::end(items);
                                       }),
                        carriedItems_.end());

    if ((crate != nullptr) != hadAmmoCrate_) {
        hadAmmoCrate_ = crate != nullptr;
        if (trace_ && crate) {
            JsonLine line = event("pickup");
            line.field("item", "crate").field("name", crate->tag());
            emit(line);
        }
    }

    for (Carried& c : weapons_) {
        Weapon* w = c.weapon.get();
        if (!w) continue;
        const int before = c.magazine + c.reserve;
        const int now = w->currentAmmo + w->AmmunitionStore;
        if (now < before) {
            shots_ += before - now;
            firedThisFrame_ = true;
        } else if (now > before) {
            // A crate filled the weapon; a shot in the same frame leaves the timer at 0.
            const bool firedToo = w->fireTimer == 0.0f;
            // Worked through: 20 rounds before, a crate adding 30 and one shot give 49 now. The
            // timer at 0 adds the shot to the total, and the pickup reports 49 - 20 + 1 = 30
            // rounds.
            if (firedToo) ++shots_;
            if (trace_) {
                JsonLine line = event("pickup");
                line.field("item", "ammunition").field("weapon", w->gameObject().name()).field("rounds", now - before + (firedToo ? 1 : 0));
                emit(line);
            }
        }
        c.magazine = w->currentAmmo;
        c.reserve = w->AmmunitionStore;
    }
    // A weapon put down is no longer watched; picked up again it starts afresh.
    weapons_.erase(std::remove_if(weapons_.begin(), weapons_.end(),
                                  [&](const Carried& c) {
                                      // The inner test dereferences c.weapon, so a null handle has
                                      // to be caught by the first condition.
                                      return !c.weapon || std::none_of(carriedItems_.begin(), carriedItems_.end(),
                                                                       [&](const Ref<GameObject>& r) {
                                                                           return r.get() == &c.weapon->gameObject();
                                                                       });
                                  }),
                   weapons_.end());
}

void BotObserver::watchEnemies(Scene& s) {
    // One health value is shared by the enemies, so a fall in it cannot be tied to a particular
    // one, and at most one hit is counted per frame.
    const int health = AiCarHealth::currentHealth.get();
    bool died = false;
    // One pass that keeps the live enemies in order: the cost is linear in enemies.
    std::size_t kept = 0;
    for (auto it = enemies_.begin(); it != enemies_.end(); ++it) {
        GameObject* root = it->root.get();
        if (root && !root->isDestroyed()) {
            it->lastPosition = root->transform().position();
            // Survivors are moved down over the gaps: with A, B, C and B gone, C lands in slot 1
            // and the resize below cuts the list to two. The address test avoids moving an element
            // onto itself.
            if (&enemies_[kept] != &*it) enemies_[kept] = std::move(*it);
            ++kept;
            continue;
        }
        knownEnemies_.erase(it->serial);
        // Two enemies gone in a frame in which the soldier fired count as one hit but two kills.
        // The damage shown is the health remembered from the frame before.
        if (!died && firedThisFrame_) {
            // The killing hit: the next enemy's arrival has already reset the shared health.
            ++hits_;
            if (trace_) {
                JsonLine line = event("hit");
                line.field("target", "enemy").field("damage", enemyHealth_).field("health", 0);
                emit(line);
            }
        }
        died = true;
        // The soldier's kill when its rounds struck in that frame; the enemies' own rockets and
        // blasts destroy some of them too.
        if (firedThisFrame_) ++kills_;
        if (trace_) {
            JsonLine line = event("death");
            line.field("target", "enemy").field("by", firedThisFrame_ ? "soldier" : "other")
                .field("x", it->lastPosition.x).field("z", it->lastPosition.z);
            emit(line);
        }
    }
    enemies_.resize(kept);
    // The enemies' own rockets and blasts hurt them too; only what the soldier's rounds did counts.
    if (!died && firedThisFrame_ && !enemies_.empty() && health < enemyHealth_) {
        ++hits_;
        if (trace_) {
            JsonLine line = event("hit");
            line.field("target", "enemy").field("damage", enemyHealth_ - health).field("health", health);
            emit(line);
        }
    }
    // Enemies that came in: each carries its side markers.
    for (GameObject* marker : s.findAllWithTag(names::tag::EnemyCarL)) {
        GameObject* root = enemyRootOf(*marker);
        if (!root || root->isDestroyed()) continue;
        // Several markers can lead to the same root; insert succeeds for the first alone, which
        // keeps one entry per enemy.
        if (knownEnemies_.insert(root->serial()).second)
            enemies_.push_back({root, root->transform().position(), root->serial()});
    }
    // Stored last, since the comparisons above need the previous frame's value. A rise, as when a
    // newcomer resets it, counts as nothing.
    enemyHealth_ = health;
}

// The tests run from the most final state to the mildest, and the first that holds is the answer:
// with inju and inju_Down both set it says downed. soldierDead_ comes first because the control
// component is gone once the soldier has been removed, which would otherwise read as none.
std::string BotObserver::soldierState() const {
    if (soldierDead_) return "dead";
    const ThirdPersonUserControl* c = control_.get();
    if (!soldierSeen_ || !c) return "none";
    if (c->dead || c->deathStarted()) return "dead";
    if (!c->canPlay) return "waiting";
    if (c->inju_Down || c->healthHelalTime100) return "downed";
    if (c->inju) return "injured";
    return "alive";
}

} // namespace kv::app
