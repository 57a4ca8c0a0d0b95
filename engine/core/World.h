#pragma once
// One running game: the loaded scene, time, the random generator, scene loading and the
// world's subsystems (input, room client). Several worlds can live in one process (tests run
// three clients side by side); engine statics (Time, Random, class-wide slots) read the
// world whose frame is running, or the one a WorldScope names.
//
// One frame, in order:
//   1. beginFrame of every world subsystem (network events are delivered, input sampled).
//   2. Fixed steps, as many as the accumulated scaled time needs. Each: fixedUpdate of every
//      enabled component, then fixedStep of the scene's subsystems (physics and its trigger
//      and collision callbacks), then coroutines waiting for a fixed step. After the first
//      one, latched presses are released.
//   3. start of components that have not started, then update of every enabled component,
//      then afterUpdate of the subsystems.
//   4. Coroutines resume, then lateUpdate, then the GUI pass (onGUI).
//   5. endFrame of the subsystems; removals (onDestroy runs); stored settings are committed;
//      then a requested scene load happens.
//
// Named messages (sendMessage, sendMessageUpwards) run inside the call, in component order,
// on the receivers the object had when the call began. An inactive object receives none, and
// a receiver that deactivates its object ends the delivery on it: the later receivers there
// do not run. sendMessageUpwards asks each ancestor afresh when it reaches it. A receiver
// that removes its object does not end the delivery (removal waits for the end of the frame).

#include <any>
#include <deque>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/BuildList.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Subsystem.h"
#include "engine/core/Time.h"

namespace kv {

// A background scene load. progress rises to 0.9 over a few frames and waits there until
// allowSceneActivation is set; the scene then activates at the end of that frame.
struct AsyncOperation {
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The world whose frame is running (or the one a WorldScope set); never null while game
    // code runs.
    static World* current();

    Scene& scene() { return *scene_; }
    TimeState& time() { return time_; }
    Rng& random() { return rng_; }

    // Runs one frame of `dt` unscaled seconds.
    void frame(float dt);
    void runFrames(int count, float dt = 1.0f / 60.0f);
    void runSeconds(float seconds, float dt = 1.0f / 60.0f);

    // Scene loading. A load is carried out at the end of the current frame; loadSceneNow
    // builds at once (program start, tests).
    bool loadScene(int buildIndex);
    bool loadScene(std::string_view name);
    std::shared_ptr<AsyncOperation> loadSceneAsync(int buildIndex);
    std::shared_ptr<AsyncOperation> loadSceneAsync(std::string_view name);
    bool loadSceneNow(int buildIndex);
    // Builds a scene from a function, outside the build list (tests).
    void loadSceneNow(std::function<void(Scene&)> build, int buildIndex = -1, std::string name = "test");
    // True from a load request until the new scene has woken.
    bool sceneLoadPending() const { return pendingLoad_ != nullptr; }
    int scenesLoaded() const { return scenesLoaded_; }

    // World subsystems (input, room client), created on first use.
    template <class T>
    T& system() {
        for (auto& [k, s] : systems_)
            if (k == subsystemKey<T>()) return static_cast<T&>(*s);
        return static_cast<T&>(addSystem(subsystemKey<T>(), std::make_unique<T>(*this)));
    }
    template <class T>
    T* findSystem() const {
        for (auto& [k, s] : systems_)
            if (k == subsystemKey<T>()) return static_cast<T*>(s.get());
        return nullptr;
    }

    // Storage behind class-wide fields (ClassWide<T>): one slot per field per world.
    std::any& classWideSlot(std::size_t index);

    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // The last URL the game asked to open (there is no browser headless).
    std::string lastOpenedUrl;

    // Calls fn between the end-of-frame removals and a scene load (frame hooks for tools).
    std::function<void()> onEndOfFrame;

private:
    friend class WorldScope;
    struct PendingLoad {
        const SceneEntry* entry = nullptr;
        std::shared_ptr<AsyncOperation> op;
        int framesWaited = 0;
    };

    Subsystem& addSystem(const void* key, std::unique_ptr<Subsystem> s);
    bool requestLoad(const SceneEntry* e, std::shared_ptr<AsyncOperation> op);
    void performLoad(const SceneEntry& e);
    void unloadScene();
    void buildScene(std::function<void(Scene&)> build, int index, std::string name);
    void runFixedStep(bool first);
    void forEachActiveComponent(void (*fn)(Component&));
    void advancePendingLoad();

    std::unique_ptr<Scene> scene_;
    TimeState time_;
    Rng rng_;
    double fixedAccumulator_ = 0;
    std::unique_ptr<PendingLoad> pendingLoad_;
    int scenesLoaded_ = 0;
    bool quitRequested_ = false;
    std::vector<std::pair<const void*, std::unique_ptr<Subsystem>>> systems_;
    std::deque<std::any> classWide_; // a deque: slots never move when more are added
    World* previous_ = nullptr;
};

// Makes `w` the current world for a scope (tests, tools, a second client in one process).
class WorldScope {
public:
    explicit WorldScope(World& w);
    ~WorldScope();
    WorldScope(const WorldScope&) = delete;
    WorldScope& operator=(const WorldScope&) = delete;

private:
    World* previous_;
};

// A class-wide (static) field whose value belongs to the current world, so two clients in one
// process do not share it. Declare as `static inline ClassWide<Ref<GameManager>> Instance;`.
template <class T>
class ClassWide {
public:
    ClassWide() : index_(nextIndex()) {}
    explicit ClassWide(T initial) : index_(nextIndex()), initial_(std::move(initial)) {}
    T& get() const {
        std::any& slot = World::current()->classWideSlot(index_);
        if (!slot.has_value()) slot = initial_;
        return *std::any_cast<T>(&slot);
    }
    operator T&() const { return get(); }
    T& operator*() const { return get(); }
    auto operator->() const {
        if constexpr (requires(T& t) { t.operator->(); }) return get().operator->();
        else return &get();
    }
    ClassWide& operator=(const T& v) { get() = v; return *this; }

private:
    static std::size_t nextIndex();
    std::size_t index_;
    T initial_{};
};

namespace detail {
std::size_t nextClassWideIndex();
}
template <class T>
std::size_t ClassWide<T>::nextIndex() { return detail::nextClassWideIndex(); }

// Shorthands for game code, on the current world's scene.
GameObject* instantiate(const Template& t, const Vec3& pos = Vec3::zero(), const Quat& rot = Quat::identity(),
                        Transform* parent = nullptr);
GameObject* instantiate(const Template* t, const Vec3& pos = Vec3::zero(), const Quat& rot = Quat::identity(),
                        Transform* parent = nullptr);
void destroy(GameObject* obj, float delaySeconds = 0.0f);
void destroy(Component* c);
GameObject* findWithTag(std::string_view tag);
std::vector<GameObject*> findAllWithTag(std::string_view tag);
GameObject* find(std::string_view name);

} // namespace kv
