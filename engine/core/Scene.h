#pragma once
// The objects of the loaded scene, in creation order, with a tag index, the coroutine
// scheduler, pending removals and the scene's subsystems (physics, navigation).

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Name.h"
#include "engine/core/Quat.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Vec3.h"

namespace kv {

class Component;
class World;
struct Template;

class Scene {
public:
    Scene(World& world, int buildIndex, std::string name);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    World& world() const { return *world_; }
    int buildIndex() const { return buildIndex_; }
    const std::string& name() const { return name_; }

    // A new empty object at the origin; it wakes at once unless the scene is being built.
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // Builds the template's object tree, places it, wakes it and returns it before its start.
    GameObject* instantiate(const Template& t, const Vec3& pos = Vec3::zero(), const Quat& rot = Quat::identity(),
                            Transform* parent = nullptr);
    // The same, calling `beforeWake` on the built, placed tree before any of it wakes (the
    // room client gives network views their ids there).
    GameObject* instantiateWith(const Template& t, const Vec3& pos, const Quat& rot, Transform* parent,
                                const std::function<void(GameObject& root)>& beforeWake);
    GameObject* instantiate(std::string_view templateName, const Vec3& pos = Vec3::zero(),
                            const Quat& rot = Quat::identity(), Transform* parent = nullptr);
    // Like instantiate, from the template's pool: an object of it that was removed comes back
    // instead of a new tree being built. Back from the pool it is placed, unparented and active
    // again; its components keep their fields, get onEnable at once and start before their
    // next update, as a new object's would (no awake). Fit for effects that start over on
    // enable or start: particles, sounds, a timed removal. Removing it (destroy, with a delay
    // too) returns it to the pool at the end of the frame instead, deactivated; a Ref to it
    // stays valid and sees its next use. Removed with its parent or with the scene, it goes
    // for good.
    GameObject* instantiatePooled(const Template& t, const Vec3& pos = Vec3::zero(), const Quat& rot = Quat::identity());
    // The same, calling `beforeWake` on the placed tree before it wakes or, back from the pool,
    // before its components' onReuse and onEnable (the room client gives network views their
    // new ids there).
    GameObject* instantiatePooledWith(const Template& t, const Vec3& pos, const Quat& rot,
                                      const std::function<void(GameObject& root)>& beforeWake);
    // Whether objects of `t` come from a pool in this scene: some object of it was made by
    // instantiatePooled, or usePool was asked. The room client pools a networked creation of
    // such a template on every client alike.
    bool pools(const Template& t) const { return poolingEnabled() && pools_.count(&t) > 0; }
    void usePool(const Template& t) { pools_.try_emplace(&t); }
    // instantiatePooled when this scene pools `t`, else instantiate: for code that makes an
    // object the same way whoever decided whether its template is pooled.
    GameObject* spawn(const Template& t, const Vec3& pos, const Quat& rot) {
        return pools(t) ? instantiatePooled(t, pos, rot) : instantiate(t, pos, rot);
    }
    // Objects of `t` waiting in its pool.
    std::size_t pooledCount(const Template& t) const;
    // Every instantiatePooled builds afresh and every removal is for good (for a benchmark's
    // baseline); on by default.
    static void setPoolingEnabled(bool on);
    static bool poolingEnabled();

    // Removal takes effect at the end of the frame; with a delay, at the end of the first
    // frame whose scaled time has passed it. Asked twice, the earliest time holds.
    void destroy(GameObject* obj, float delaySeconds = 0.0f);
    void destroy(Component* c);

    // Active objects only, in creation order.
    GameObject* findWithTag(std::string_view tag) const;
    std::vector<GameObject*> findAllWithTag(std::string_view tag) const;
    GameObject* find(std::string_view name) const;
    template <class T>
    T* findObjectOfType() const {
        for (GameObject* o : objects_)
            if (o->activeInHierarchy() && !o->isDestroyed())
                if (auto p = o->getComponent<T>()) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (GameObject* o : objects_)
            if (o->activeInHierarchy() && !o->isDestroyed())
                for (T* p : o->getComponents<T>()) out.push_back(p);
        return out;
    }
    // Every object, active or not, in creation order (removed ones leave at end of frame).
    const std::vector<GameObject*>& objects() const { return objects_; }
    // The objects with a component whose class overrides `passCallback` (one of
    // kFixedUpdateCallback, kUpdateCallback, kLateUpdateCallback, kGuiCallback), in creation
    // order: what the frame loop's passes visit.
    const std::vector<GameObject*>& objectsWith(std::uint8_t passCallback) const {
        return passObjects_[passIndex(passCallback)];
    }
    // How many components with trigger callbacks have been added so far; physics looks at it to
    // find static colliders that have begun to listen.
    std::uint64_t triggerListenersAdded() const { return triggerListenersAdded_; }
    // The same for collision callbacks.
    std::uint64_t collisionListenersAdded() const { return collisionListenersAdded_; }
    // Around a frame-loop pass over objectsWith(): an object that would join the list in its
    // middle meanwhile joins when the pass ends (it has not started, so the pass skips it anyway).
    void beginPass() { ++passDepth_; }
    void endPass();
    std::vector<GameObject*> rootObjects() const;

    // Scene subsystems (physics, navigation), created on first use.
    template <class T>
    T& system() {
        if (auto* s = findSystem(subsystemKey<T>())) return static_cast<T&>(*s);
        return static_cast<T&>(addSystem(subsystemKey<T>(), std::make_unique<T>(*this)));
    }
    template <class T>
    T* findSystem() const { return static_cast<T*>(findSystem(subsystemKey<T>())); }
    const std::vector<std::unique_ptr<Subsystem>>& systems() const { return systemList_; }

    // True while scene content or a template is being built: awake waits until it is done.
    bool building() const { return buildDepth_ > 0; }

    // Coroutines (use Component::startCoroutine).
    CoroutineId startCoroutine(Component& owner, Coroutine co, Name name);
    void stopCoroutine(CoroutineId id);
    void stopCoroutines(const Component& owner, Name name);
    void stopCoroutines(const Component& owner);
    void stopCoroutinesOf(const GameObject& obj);
    std::size_t runningCoroutines() const { return coroutines_.size(); }

    // True the first time `key` is noted in this scene (Log::oncePerScene).
    bool noteOnce(std::string_view key) { return noted_.emplace(key).second; }

private:
    friend class World;
    friend class GameObject;
    friend class Component;

    struct RunningCoroutine {
        CoroutineId id;
        Coroutine::Handle handle;
        Ref<Component> owner;
        Name name;
        std::uint64_t frameStarted = 0;
        double wakeTime = 0;
        bool done = false;
        bool running = false;
    };

    Subsystem* findSystem(const void* key) const;
    Subsystem& addSystem(const void* key, std::unique_ptr<Subsystem> s);

    void beginBuild();
    void endBuild();
    void wakeObject(GameObject& o);
    void tagChanged(GameObject& o, const std::string& oldTag);
    void markDestroyed(GameObject& o);
    // What destroy() does when its time comes: a pooled object goes back to its pool.
    void removeOrRelease(GameObject& o);
    void releasePooled();
    static void startAgain(GameObject& o); // start runs again before the next update, as on a new object
    static void tellPool(GameObject& o, bool reuse); // onReuse or onPooled over the tree, in creation order
    void callbacksAdded(GameObject& o, std::uint8_t callbacks);
    static int passIndex(std::uint8_t passCallback) { return __builtin_ctz(passCallback); }

    void addPendingStart(Component& c);

    // Frame-loop entry points (World).
    void runStarts();
    void resumeCoroutines(WaitKind pass);
    void processRemovals();
    // Takes the `doomed` (in creation order) off every list, moving them from owned_ to `freed`.
    void unlinkDoomed(const std::vector<GameObject*>& doomed, std::vector<std::unique_ptr<GameObject>>& freed);
    void destroyAll();
    void stepCoroutine(RunningCoroutine& rc);
    void finish(RunningCoroutine& rc); // marks it done, once
    void schedule(RunningCoroutine& rc);
    bool resumeDue(const RunningCoroutine& rc, WaitKind pass) const;
    void sweepCoroutines();
    void stopOrphanedCoroutines(); // of components that are gone

    World* world_;
    int buildIndex_;
    std::string name_;
    std::uint64_t nextSerial_ = 1;
    int buildDepth_ = 0;
    std::vector<std::vector<GameObject*>> buildStack_; // objects created by each open build
    std::vector<GameObject*> objects_;                  // creation order; owned below
    std::vector<std::unique_ptr<GameObject>> owned_;
    struct StringHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Each list in creation order; "Untagged" is not indexed.
    std::unordered_map<std::string, std::vector<GameObject*>, StringHash, std::equal_to<>> tagIndex_;
    std::vector<Ref<Component>> pendingStarts_;
    std::vector<Ref<GameObject>> delayedDestroys_; // due time on the object
    bool removalsPending_ = false;
    // How many rounds of onDestroy-caused removals one end of frame runs.
    static constexpr int kRemovalRounds = 16;
    std::vector<GameObject*> doomed_; // marked for removal, not yet removed
    std::vector<Ref<GameObject>> releases_; // going back to their pools at the end of the frame
    std::unordered_map<const Template*, std::vector<Ref<GameObject>>> pools_;
    static constexpr int kPasses = 4;
    std::vector<GameObject*> passObjects_[kPasses];
    std::vector<std::pair<int, GameObject*>> deferredPassJoins_;
    int passDepth_ = 0;
    std::uint64_t triggerListenersAdded_ = 0;
    std::uint64_t collisionListenersAdded_ = 0;
    std::vector<Ref<Component>> componentRemovals_;
    std::vector<std::unique_ptr<RunningCoroutine>> coroutines_;
    std::uint64_t nextCoroutineId_ = 1;
    std::vector<std::pair<const void*, Subsystem*>> systemIndex_;
    std::vector<std::unique_ptr<Subsystem>> systemList_; // sorted by order()
    std::set<std::string, std::less<>> noted_;
};

} // namespace kv
