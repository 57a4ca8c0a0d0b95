#pragma once
// What `korvane play` sees of a battle, read from the scene after every frame as a player reads
// the screen: the soldier's health and state, the enemy vehicles, the rounds of the weapons the
// soldier carries, the kill counter. It counts the soldier's kills, shots and hits, the damage it
// took and its deaths for the summary, and, with a trace file, writes one JSON line per battle
// event (scene loads, the loading screen frame by frame, spawns, hits, deaths, pickups).
// Nothing here changes the game.
//
// Shots are rounds that left a carried weapon: the magazine and reserve together fall by one per
// shot (a reload only moves rounds between them; a crate only adds). Hits are frames in which an
// enemy vehicle lost health while the soldier fired, which is one per round for guns that fire
// one ray at a time.

#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Vec3.h"

namespace kv {
class AnimationToRagdoll;
class AudioSource;
class GameObject;
class Scene;
class ThirdPersonUserControl;
class Weapon;
class World;
} // namespace kv

namespace kv::app {

class JsonLine;

class BotObserver {
public:
    // `trace` may be null: then only the counters are kept.
    explicit BotObserver(std::ostream* trace);

    void begin(World& w);
    void afterFrame(World& w, std::uint64_t frame);

    int kills() const { return kills_; }
    int shots() const { return shots_; }
    int hits() const { return hits_; }
    // The soldier's health, or -1 while there is none.
    float health() const { return health_; }
    // Hit points the soldier lost, over every battle of the run.
    float damageTaken() const { return damageTaken_; }
    // Times the soldier died.
    int deaths() const { return deaths_; }
    // Metres the soldier has walked (along the ground) since it appeared.
    float moved() const { return moved_; }
    // "none" before the soldier exists, then "waiting" (held until the countdown), "alive",
    // "injured", "downed" or "dead".
    std::string soldierState() const;
    // Times a rocket knocked the soldier into a ragdoll, and times it stood up again.
    int ragdollFalls() const { return falls_; }
    int ragdollRecoveries() const { return recoveries_; }
    // Steps the walk's clip events sounded (by the terrain under the soldier), and steps the feet's
    // triggers sounded (by what the foot landed on).
    int steps() const { return steps_; }
    int footSteps() const { return footSteps_; }
    // Frames in which a foot rested on walkable ground, away from where the walk held it.
    int footRests() const { return footRests_; }
    // Times the soldier lay down on an ambulance's stretcher or bed.
    int stretcherRides() const { return stretcherRides_; }
    // Events written to the trace so far.
    std::uint64_t events() const { return events_; }

private:
    struct Carried {
        Ref<Weapon> weapon;
        int magazine = 0;
        int reserve = 0;
    };
    struct Enemy {
        Ref<GameObject> root;
        Vec3 lastPosition;
        std::uint64_t serial = 0;
    };

    void sceneChanged(World& w);
    void scanNewObjects(Scene& s);
    void watchSoldier(Scene& s);
    void watchWeapons(GameObject& soldier);
    void watchMountedGun(GameObject& soldier);
    void watchEnemies(Scene& s);
    void watchLoading();
    // The battle's opening: its overlay fading away and its tip until it goes.
    void watchOpening();
    // The soldier's ragdoll, footsteps and foot placement (BotObserverBody.cpp).
    void watchBody(GameObject& soldier);
    void emit(JsonLine& line);
    JsonLine event(const char* kind);

    std::ostream* trace_;
    // Unscaled seconds since the run started, at the end of the last frame.
    double seconds_ = 0;
    std::uint64_t frame_ = 0;
    std::uint64_t events_ = 0;

    const Scene* scene_ = nullptr;
    int scenesLoaded_ = -1;
    std::uint64_t lastSerial_ = 0;

    Ref<GameObject> opening_;
    Ref<GameObject> tip_;
    bool tipShown_ = false;
    Ref<GameObject> soldier_;
    Ref<ThirdPersonUserControl> control_;
    bool soldierSeen_ = false;
    bool soldierDead_ = false;
    float health_ = -1;
    float moved_ = 0;
    bool hasLastPosition_ = false;
    Vec3 lastPosition_{};
    bool hadAmmoCrate_ = false;
    std::vector<Ref<GameObject>> carriedItems_;
    std::vector<Carried> weapons_;
    // The mounted gun the soldier mans now (rounds it fires count as the soldier's shots).
    Carried mounted_{};

    std::vector<Enemy> enemies_;
    std::unordered_set<std::uint64_t> knownEnemies_; // serials of enemies_
    int enemyHealth_ = 0;

    bool firedThisFrame_ = false;
    float damageTaken_ = 0;
    int deaths_ = 0;
    bool deathCounted_ = false;
    int kills_ = 0;
    int shots_ = 0;
    int hits_ = 0;

    // The body parts of the soldier watched now; a new soldier starts them afresh.
    struct Heard {
        Ref<AudioSource> source;
        std::uint64_t count = 0;
    };
    Ref<GameObject> bodyOf_;
    Ref<AnimationToRagdoll> ragdoll_;
    bool wasRagdoll_ = false;
    Heard walkSteps_;
    Heard feet_[2];
    bool resting_ = false;
    bool lying_ = false;
    int stretcherRides_ = 0;
    int falls_ = 0;
    int recoveries_ = 0;
    int steps_ = 0;
    int footSteps_ = 0;
    int footRests_ = 0;
};

} // namespace kv::app
