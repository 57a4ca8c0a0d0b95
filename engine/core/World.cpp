/*
 * Runs a game world: advances its clock, takes its scene and subsystems through each frame, and
 * replaces the scene. frame() passes control through subsystem hooks, fixed steps, component
 * passes, coroutines and removals, and finishes in advancePendingLoad, so a queued scene load
 * happens after the frame's last use of the old scene. g_current is process-wide state naming the
 * world that static game code reaches; frame, loadSceneNow and the destructor set it through a
 * WorldScope. The queued and the immediate loads both end in buildScene, which tears down the old
 * scene before making the new one.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

#include "engine/core/BuildList.h"
#include "engine/core/Component.h"
#include "engine/core/FrameHooks.h"
#include "engine/core/Check.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

namespace kv {

namespace {

// Not owned. The first World fills it, a WorldScope swaps it, and a dying World clears it if it
// still points there.
World* g_current = nullptr;

// Calls `fn` on every enabled, started component of every active object whose class overrides
// the pass's callback, in creation order. Objects created during the pass have not started and
// are skipped.
template <class F>
void forEachRunning(Scene& scene, std::uint8_t callback, const char* what, F&& fn) {
    const auto& objects = scene.objectsWith(callback);
    scene.beginPass();
    // The pass waits on memory, not on the calls: it asks for the objects a few ahead.
    const std::size_t n = objects.size();
    // The count was read before the loop, so objects appended during the pass are not visited.
    for (std::size_t i = 0; i < n; ++i) {
        // Two distances, because reading components() four ahead already touches the object
        // itself; that object was requested four turns earlier.
        if (i + 8 < n) __builtin_prefetch(objects[i + 8]);
        if (i + 4 < n) {
            const auto& ahead = objects[i + 4]->components();
            if (!ahead.empty()) __builtin_prefetch(ahead.front().get());
        }
        GameObject* o = objects[i];
        if (!o->activeInHierarchy() || o->isDestroyed()) continue;
        const auto& comps = o->components();
        // Indexing and asking for the size each turn keeps the loop valid when a callback adds a
        // component and the vector reallocates.
        for (std::size_t j = 0; j < comps.size(); ++j) {
            Component* c = comps[j].get();
            if (!c->runsIn(callback)) continue;
            guarded(what, *c, [&] { fn(*c); });
            // A callback that deactivates or removes its object ends the object's turn.
            if (!o->activeInHierarchy() || o->isDestroyed()) break;
        }
    }
    scene.endPass();
}

// The subsystems as they are when a hook starts: a hook that creates a subsystem (a first
// raycast makes the physics world) must not disturb the loop it runs in. The new one joins at
// the next hook.
class SystemSnapshot {
public:
    // Copies raw pointers only; the list still owns the subsystems, which must outlive the loop
    // over the snapshot.
    template <class List, class Get>
    SystemSnapshot(const List& list, Get get) {
        for (const auto& e : list) {
            if (n_ < kInline) inline_[n_] = get(e);
            else {
                // The 17th entry moves the first 16 to the heap, so the pointers stay contiguous
                // and begin() can switch to heap_ for the whole range. Up to 16 entries need no
                // allocation.
                if (heap_.empty()) heap_.assign(inline_, inline_ + kInline);
                heap_.push_back(get(e));
            }
            ++n_;
        }
    }
    Subsystem* const* begin() const { return heap_.empty() ? inline_ : heap_.data(); }
    Subsystem* const* end() const { return begin() + n_; }

private:
    static constexpr std::size_t kInline = 16;
    Subsystem* inline_[kInline]{};
    std::vector<Subsystem*> heap_;
    std::size_t n_ = 0;
};

SystemSnapshot worldSystems(const std::vector<std::pair<const void*, std::unique_ptr<Subsystem>>>& list) {
    return SystemSnapshot(list, [](const auto& e) { return e.second.get(); });
}
SystemSnapshot sceneSystems(const Scene& scene) {
    return SystemSnapshot(scene.systems(), [](const auto& e) { return e.get(); });
}

} // namespace

namespace detail {
// One counter for the process: an index names the same field in every world, while the value sits
// in each world's own classWide_.
std::size_t nextClassWideIndex() {
    static std::size_t next = 0;
    return next++;
}
} // namespace detail

// An existing current world is not displaced. The Scene is constructed before g_current is set and
// before the private members declared after scene_ exist, so its constructor must not rely on
// them.
World::World() : scene_(std::make_unique<Scene>(*this, -1, "")) {
    if (!g_current) g_current = this;
}

World::~World() {
    {
        WorldScope scope(*this);
        // The scene goes before the world subsystems, so its teardown callbacks can still use
        // them, and the scope makes current() name this world meanwhile.
        unloadScene();
        systems_.clear();
    }
    // The scope has just restored the previous world, which may be this one; clearing it avoids a
    // dangling pointer.
    if (g_current == this) g_current = nullptr;
}

World* World::current() {
    if (!KV_CHECK(g_current, "game code ran outside any world: give it a WorldScope")) {
        // A release game goes on in a world of its own rather than crash.
        static World fallback;
        // The constructor sets g_current only when the fallback is first made. This assignment
        // covers later calls, after g_current has become null again.
        g_current = &fallback;
    }
    return g_current;
}

// Scopes nest, each remembering the world it replaced, so they must end in reverse order of
// creation.
WorldScope::WorldScope(World& w) : previous_(g_current) { g_current = &w; }
WorldScope::~WorldScope() { g_current = previous_; }

std::any& World::classWideSlot(std::size_t index) {
    // Growing to index 5 from size 2 also makes slots 2 to 4, which stay empty until
    // ClassWide::get fills them with their initial value.
    if (index >= classWide_.size()) classWide_.resize(index + 1);
    return classWide_[index];
}

Subsystem& World::addSystem(const void* key, std::unique_ptr<Subsystem> s) {
    Subsystem* raw = s.get();
    // Keeps systems_ sorted by order(), with equal orders in order of creation: a new 10 among 0,
    // 10, 20 goes just before the 20. The search relies on order() not changing after insertion.
    auto it = std::upper_bound(systems_.begin(), systems_.end(), raw->order(),
                               [](int o, const auto& x) { return o < x.second->order(); });
    systems_.insert(it, {key, std::move(s)});
    return *raw;
}

void World::frame(float dt) {
    WorldScope scope(*this);
    // A NaN, infinite or negative step would corrupt the running clocks for good; as 0 the frame
    // still runs but time stands still.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    TimeState& t = time_;
    t.unscaledDeltaTime = dt;
    t.deltaTime = dt * t.timeScale;
    t.time += t.deltaTime;
    t.unscaledTime += dt;
    ++t.frameCount;

    // 1. Network events, input.
    for (Subsystem* s : worldSystems(systems_)) s->beginFrame();

    // 2. Fixed steps.
    Scene* scene = scene_.get();
    // The cap drops the rest of a long hitch instead of running a burst of catch-up steps. With a
    // step of 0.02 and a maximum of 0.1, a one-second frame adds 0.1 and runs five steps.
    fixedAccumulator_ += std::min(t.deltaTime, t.maximumDeltaTime);
    bool first = true;
    // Components must have started before their first fixedUpdate. The 1e-7 tolerance keeps
    // rounding from delaying a due step by a frame; the accumulator may dip slightly below zero,
    // which the next frame makes up.
    if (fixedAccumulator_ >= t.fixedDeltaTime - 1e-7) scene->runStarts();
    // Without the test for a positive step, a fixedDeltaTime of 0 would never drain the
    // accumulator and the loop would not end.
    while (t.fixedDeltaTime > 0.0f && fixedAccumulator_ >= t.fixedDeltaTime - 1e-7) {
        fixedAccumulator_ -= t.fixedDeltaTime;
        runFixedStep(first);
        first = false;
    }

    // 3. Start, update.
    scene->runStarts();
    forEachRunning(*scene, kUpdateCallback, "update", [](Component& c) { c.update(); });
    for (Subsystem* s : sceneSystems(*scene)) s->afterUpdate();
    for (Subsystem* s : worldSystems(systems_)) s->afterUpdate();

    // 4. Coroutines, late update, GUI.
    scene->resumeCoroutines(WaitKind::NextFrame);
    forEachRunning(*scene, kLateUpdateCallback, "lateUpdate", [](Component& c) { c.lateUpdate(); });
    forEachRunning(*scene, kGuiCallback, "onGUI", [](Component& c) { c.onGUI(); });

    // 5. End of frame.
    for (Subsystem* s : sceneSystems(*scene)) s->endFrame();
    for (Subsystem* s : worldSystems(systems_)) s->endFrame();
    scene->processRemovals();
    FrameHooks::runEndOfFrame();
    if (onEndOfFrame) onEndOfFrame();
    // Must stay last: a load deletes the scene that the local `scene` points to.
    advancePendingLoad();
}

void World::runFixedStep(bool first) {
    TimeState& t = time_;
    Scene* scene = scene_.get();
    // Set for fixedUpdate, the scene's fixedStep and the fixed-step coroutines, and off again
    // before the afterFixedStep hooks. fixedTime moves first, so callbacks see the time at the end
    // of their step.
    t.inFixedStep = true;
    t.fixedTime += t.fixedDeltaTime;
    forEachRunning(*scene, kFixedUpdateCallback, "fixedUpdate", [](Component& c) { c.fixedUpdate(); });
    for (Subsystem* s : sceneSystems(*scene)) s->fixedStep(t.fixedDeltaTime);
    scene->resumeCoroutines(WaitKind::FixedStep);
    t.inFixedStep = false;
    for (Subsystem* s : sceneSystems(*scene)) s->afterFixedStep(first);
    for (Subsystem* s : worldSystems(systems_)) s->afterFixedStep(first);
}

void World::runFrames(int count, float dt) {
    for (int i = 0; i < count; ++i) frame(dt);
}

void World::runSeconds(float seconds, float dt) {
    // Written as a negation so that NaN is refused along with zero and negatives.
    if (!(dt > 0.0f)) return;
    // Rounds up to cover the whole time: 0.1 s at 0.03 runs 4 frames. Taking off 1e-4 keeps a
    // quotient such as 60.00001 from costing a 61st frame.
    int n = static_cast<int>(std::ceil(seconds / dt - 1e-4));
    runFrames(n, dt);
}

// Holds one request at a time: a newer one replaces the older, whose operation then stops
// advancing. A null op marks a plain load, which completes at the next advancePendingLoad without
// waiting.
bool World::requestLoad(const SceneEntry* e, std::shared_ptr<AsyncOperation> op) {
    auto p = std::make_unique<PendingLoad>();
    p->entry = e;
    p->op = std::move(op);
    pendingLoad_ = std::move(p);
    return true;
}

// An unknown scene is logged and refused, and a load already pending stays in place.
bool World::loadScene(int buildIndex) {
    const SceneEntry* e = BuildList::at(buildIndex);
    if (!e) {
        Log::error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    return requestLoad(e, nullptr);
}

bool World::loadScene(std::string_view name) {
    const SceneEntry* e = BuildList::byName(name);
    if (!e) {
        Log::error("Scene '" + std::string(name) + "' is not in the build list");
        return false;
    }
    return requestLoad(e, nullptr);
}

// Returns null for an unknown scene, so callers must test the result before reading progress.
std::shared_ptr<AsyncOperation> World::loadSceneAsync(int buildIndex) {
    const SceneEntry* e = BuildList::at(buildIndex);
    if (!e) {
        Log::error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    requestLoad(e, op);
    return op;
}

std::shared_ptr<AsyncOperation> World::loadSceneAsync(std::string_view name) {
    const SceneEntry* e = BuildList::byName(name);
    if (!e) {
        Log::error("Scene '" + std::string(name) + "' is not in the build list");
        return nullptr;
    }
    auto op = std::make_shared<AsyncOperation>();
    requestLoad(e, op);
    return op;
}

void World::advancePendingLoad() {
    if (!pendingLoad_) return;
    if (pendingLoad_->op) {
        AsyncOperation& op = *pendingLoad_->op;
        ++pendingLoad_->framesWaited;
        // Progress goes 0.3, 0.6, 0.9 over three frames, so the third is the earliest that can
        // activate the scene. It then holds at 0.9 while allowSceneActivation is false.
        op.progress = std::min(0.9f, 0.3f * static_cast<float>(pendingLoad_->framesWaited));
        if (op.progress < 0.9f || !op.allowSceneActivation) return;
    }
    // Taken out of the member before loading, so that a load requested while the new scene builds
    // is stored as a new request and not lost when this one finishes.
    std::unique_ptr<PendingLoad> p = std::move(pendingLoad_);
    performLoad(*p->entry);
    if (p->op) {
        p->op->progress = 1.0f;
        p->op->isDone = true;
    }
}

void World::performLoad(const SceneEntry& e) { buildScene(e.build, e.index, e.name); }

bool World::loadSceneNow(int buildIndex) {
    const SceneEntry* e = BuildList::at(buildIndex);
    if (!e) {
        Log::error("Scene with build index " + std::to_string(buildIndex) + " is not in the build list");
        return false;
    }
    WorldScope scope(*this);
    // Drops a queued load, which would otherwise replace the scene built here at the end of a
    // later frame.
    pendingLoad_.reset();
    performLoad(*e);
    return true;
}

void World::loadSceneNow(std::function<void(Scene&)> build, int buildIndex, std::string name) {
    WorldScope scope(*this);
    pendingLoad_.reset();
    buildScene(std::move(build), buildIndex, std::move(name));
}

// Leaves scene_ null, so the caller must install a new scene or be the destructor.
// unique_ptr::reset would null the pointer before deleting; deleting first and releasing after
// keeps it set during teardown and avoids a second delete.
void World::unloadScene() {
    // Still the world's scene while it is torn down: what its callbacks ask of the world
    // (queries, finds) reaches the scene that is going, never a missing one.
    delete scene_.get();
    (void)scene_.release();
}

void World::buildScene(std::function<void(Scene&)> build, int index, std::string name) {
    // The old scene goes first, with its onDestroy callbacks and subsystems.
    unloadScene();
    scene_ = std::make_unique<Scene>(*this, index, std::move(name));
    // Time left over from the old scene must not trigger a fixed step in the new one.
    fixedAccumulator_ = 0;
    scene_->beginBuild();
    try {
        if (build) build(*scene_);
    } catch (const std::exception& ex) {
        // The scene is kept as far as it was built and still goes through endBuild and the
        // sceneLoaded hooks. Exceptions not derived from std::exception pass through to the
        // caller.
        Log::error("scene '" + scene_->name() + "' failed to build: " + ex.what());
    }
    scene_->endBuild();
    ++scenesLoaded_;
    for (Subsystem* s : sceneSystems(*scene_)) s->sceneLoaded();
    for (Subsystem* s : worldSystems(systems_)) s->sceneLoaded();
}

// ---- logging once per scene ----

void Log::oncePerScene(LogLevel level, std::string_view key, std::string_view text) {
    // The noted keys belong to the scene, so the same key can be logged again after a load.
    if (World::current()->scene().noteOnce(key)) write(level, text);
}

// ---- shorthands ----

GameObject* instantiate(const Template& t, const Vec3& pos, const Quat& rot, Transform* parent) {
    return World::current()->scene().instantiate(t, pos, rot, parent);
}
GameObject* instantiate(const Template* t, const Vec3& pos, const Quat& rot, Transform* parent) {
    if (!t) {
        Log::error("instantiate: the template is missing");
        return nullptr;
    }
    return World::current()->scene().instantiate(*t, pos, rot, parent);
}
void destroy(GameObject* obj, float delaySeconds) {
    // Goes to the object's own scene, not the current world's, so it works whichever world is
    // current. Null is ignored.
    if (obj) obj->scene().destroy(obj, delaySeconds);
}
void destroy(Component* c) {
    if (c) c->scene().destroy(c);
}
GameObject* findWithTag(std::string_view tag) { return World::current()->scene().findWithTag(tag); }
std::vector<GameObject*> findAllWithTag(std::string_view tag) { return World::current()->scene().findAllWithTag(tag); }
GameObject* find(std::string_view name) { return World::current()->scene().find(name); }

} // namespace kv
