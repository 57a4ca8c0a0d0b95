/*
 * Owns the objects, subsystems and coroutines of one scene and runs their lifecycle. Creation
 * gathers objects while a template is built and wakes them together when the outermost build ends;
 * start() is queued for runStarts(). Destroying only marks: processRemovals() later runs the
 * callbacks, returns pooled objects to their pool and frees the rest. Stopping a coroutine
 * likewise only marks it, and sweepCoroutines() destroys its frame. Object lists are kept in order
 * of serial, which the binary searches and the order of callbacks rely on.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/Component.h"
#include "engine/core/Check.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

namespace kv {

namespace {

// Removes the `doomed` (sorted by serial) from `list`, a list in creation order that holds
// some of them, moving the removed entries to `removed` when given: a binary search per doomed
// object and one move of the entries after the first.
template <class T, class Get>
void removeSorted(std::vector<T>& list, const std::vector<GameObject*>& doomed, Get get,
                  std::vector<T>* removed = nullptr) {
    auto bySerial = [&](const T& x, std::uint64_t s) { return get(x)->serial() < s; };
    std::size_t write = list.size(), read = list.size();
    auto from = list.begin();
    for (GameObject* d : doomed) {
        auto it = std::lower_bound(from, list.end(), d->serial(), bySerial);
        // A doomed object need not be in this list; it is skipped and the search start stays put.
        if (it == list.end() || get(*it) != d) continue;
        std::size_t at = static_cast<std::size_t>(it - list.begin());
        // write equal to the size means nothing has been removed yet. With serials 1 2 3 4 5 and 2
        // and 4 doomed, the first hit sets both cursors to slot 1, the second moves 3 into slot 1,
        // and the tail loop moves 5 into slot 2, leaving 1 3 5.
        if (write == list.size()) write = read = at;
        for (; read < at; ++read, ++write) list[write] = std::move(list[read]);
        if (removed) removed->push_back(std::move(list[read]));
        ++read;
        // The next search begins past the hit, where nothing has been moved yet. When the list
        // holds unique_ptrs, the slots before it may be empty, and reading a serial through them
        // would crash.
        from = it + 1;
    }
    if (write == list.size()) return;
    for (; read < list.size(); ++read, ++write) list[write] = std::move(list[read]);
    list.resize(write);
}

} // namespace

Scene::Scene(World& world, int buildIndex, std::string name)
    : world_(&world), buildIndex_(buildIndex), name_(std::move(name)) {}

Scene::~Scene() {
    // Subsystems hear of the end while the scene's objects are still in place, before destroyAll()
    // runs any of their callbacks.
    for (auto& s : systemList_) s->sceneEnding();
    destroyAll();
    coroutines_.clear();
    // Subsystems go last: colliders and agents unregister from them while objects are removed.
    systemIndex_.clear();
    systemList_.clear();
}

Subsystem* Scene::findSystem(const void* key) const {
    for (auto& [k, s] : systemIndex_)
        if (k == key) return s;
    return nullptr;
}

Subsystem& Scene::addSystem(const void* key, std::unique_ptr<Subsystem> s) {
    Subsystem* raw = s.get();
    systemIndex_.emplace_back(key, raw);
    // upper_bound puts a newcomer after those of equal order(), so ties keep the order in which
    // they were added. The list owns the subsystem; the index keeps a raw pointer, which stays
    // good when the list shifts because only the unique_ptrs move.
    auto it = std::upper_bound(systemList_.begin(), systemList_.end(), raw->order(),
                               [](int o, const std::unique_ptr<Subsystem>& x) { return o < x->order(); });
    systemList_.insert(it, std::move(s));
    return *raw;
}

GameObject& Scene::createObject(std::string name, Transform* parent) {
    std::unique_ptr<GameObject> o(new GameObject(*this, std::move(name), nextSerial_++));
    GameObject* raw = o.get();
    // Serials only grow and new objects go to the end, so owned_ and objects_ are sorted by serial
    // without any sorting. Inserting anywhere else would break removeSorted().
    owned_.push_back(std::move(o));
    objects_.push_back(raw);
    if (parent) raw->transform().setParent(parent, false);
    // During a build the object is only noted; waking it now would run awake() before the template
    // has added the rest and before the root has its position.
    if (building()) {
        buildStack_.back().push_back(raw);
    } else if (raw->activeInHierarchy()) {
        wakeObject(*raw);
    }
    return *raw;
}

GameObject* Scene::instantiate(const Template& t, const Vec3& pos, const Quat& rot, Transform* parent) {
    return instantiateWith(t, pos, rot, parent, nullptr);
}

// The order matters: build, place, let the caller adjust through beforeWake, then wake. The
// components' awake() thus sees the final position and the caller's changes.
GameObject* Scene::instantiateWith(const Template& t, const Vec3& pos, const Quat& rot, Transform* parent,
                                   const std::function<void(GameObject& root)>& beforeWake) {
    beginBuild();
    GameObject& root = createObject(t.name, parent);
    try {
        // A std::exception from the template leaves a partly built root that is still placed,
        // woken and returned. Catching it also lets endBuild() run, which must pop the level
        // pushed by beginBuild().
        if (t.build) t.build(root);
    } catch (const std::exception& ex) {
        Log::error("template '" + t.name + "' failed to build: " + ex.what());
    }
    root.transform().setPositionAndRotation(pos, rot);
    if (beforeWake) beforeWake(root);
    endBuild();
    return &root;
}

GameObject* Scene::instantiate(std::string_view templateName, const Vec3& pos, const Quat& rot, Transform* parent) {
    const Template* t = Templates::find(templateName);
    if (!t) {
        Log::error("no template named '" + std::string(templateName) + "'");
        return nullptr;
    }
    return instantiate(*t, pos, rot, parent);
}

void Scene::beginBuild() {
    ++buildDepth_;
    buildStack_.emplace_back();
}

void Scene::endBuild() {
    std::vector<GameObject*> created = std::move(buildStack_.back());
    buildStack_.pop_back();
    --buildDepth_;
    if (!buildStack_.empty()) {
        auto& outer = buildStack_.back();
        // A template that instantiates another hands the inner objects to the outer level, so
        // nothing wakes until the outermost build ends. Appending keeps creation order, because
        // objects made during the inner build went to the inner list alone.
        outer.insert(outer.end(), created.begin(), created.end());
        return;
    }
    // Awake of every new object (creation order) before any of them starts.
    std::vector<Ref<GameObject>> refs(created.begin(), created.end());
    // Each object is tested right before its turn, since an earlier awake() may have switched it
    // off or removed it.
    for (auto& r : refs)
        if (GameObject* o = r.get(); o && o->activeInHierarchy() && !o->isDestroyed()) wakeObject(*o);
}

// The flags make this repeatable: awake() runs once per component, and onEnable() again only after
// enabledCalled_ was cleared. Each flag is set before its callback, so a callback that leads back
// here does not run twice. The size is read anew on each turn because a callback may add
// components.
void Scene::wakeObject(GameObject& o) {
    o.awoken_ = true;
    Ref<GameObject> self(&o);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (!self || !o.activeInHierarchy()) return;
        if (!c->awoken_) {
            c->awoken_ = true;
            guarded("awake", *c, [&] { c->awake(); });
        }
        if (!o.activeInHierarchy()) return;
        if (c->enabled_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            guarded("onEnable", *c, [&] { c->onEnable(); });
        }
        if (c->enabled_ && !c->started_) addPendingStart(*c);
    }
}

void Scene::addPendingStart(Component& c) {
    // pendingStart_ keeps a component from being queued twice before runStarts() gets to it.
    if (c.pendingStart_ || c.started_) return;
    c.pendingStart_ = true;
    pendingStarts_.emplace_back(&c);
}

void Scene::runStarts() {
    // Starts may create objects whose components queue again; those start next time.
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStarts_);
    for (auto& r : batch) {
        Component* c = r.get();
        if (!c) continue;
        // Cleared before the tests below, so a component that is disabled or inactive now drops
        // out of the queue but can be queued again by a later wakeObject().
        c->pendingStart_ = false;
        if (c->started_ || !c->enabled_ || !c->gameObject().activeInHierarchy() || c->isDestroyed()) continue;
        c->started_ = true;
        guarded("start", *c, [&] { c->start(); });
    }
}

// Keeps one list per tag, except for "Untagged", which would hold most objects and change often;
// lookups for it walk objects_ instead.
void Scene::tagChanged(GameObject& o, const std::string& oldTag) {
    if (oldTag != "Untagged") {
        auto it = tagIndex_.find(oldTag);
        if (it != tagIndex_.end()) {
            auto& v = it->second;
            v.erase(std::remove(v.begin(), v.end(), &o), v.end());
        }
    }
    if (o.tag() != "Untagged") {
        auto& v = tagIndex_[o.tag()];
        // Inserted by serial, not by time of tagging: object 5 joining a list of 2 and 9 lands
        // between them. Searches therefore return the oldest match first, and removeSorted() can
        // work on the list.
        auto pos = std::upper_bound(v.begin(), v.end(), o.serial(),
                                    [](std::uint64_t s, const GameObject* x) { return s < x->serial(); });
        v.insert(pos, &o);
    }
}

GameObject* Scene::findWithTag(std::string_view tag) const {
    if (tag == "Untagged") {
        for (GameObject* o : objects_)
            if (o->activeInHierarchy() && !o->isDestroyed() && o->tag() == tag) return o;
        return nullptr;
    }
    auto it = tagIndex_.find(tag);
    if (it == tagIndex_.end()) return nullptr;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy() && !o->isDestroyed()) return o;
    return nullptr;
}

std::vector<GameObject*> Scene::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    if (tag == "Untagged") {
        for (GameObject* o : objects_)
            if (o->activeInHierarchy() && !o->isDestroyed() && o->tag() == tag) out.push_back(o);
        return out;
    }
    auto it = tagIndex_.find(tag);
    if (it == tagIndex_.end()) return out;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy() && !o->isDestroyed()) out.push_back(o);
    return out;
}

GameObject* Scene::find(std::string_view name) const {
    for (GameObject* o : objects_)
        if (o->activeInHierarchy() && !o->isDestroyed() && o->name() == name) return o;
    return nullptr;
}

std::vector<GameObject*> Scene::rootObjects() const {
    std::vector<GameObject*> out;
    // Unlike the searches by name or tag, this also returns inactive objects and those marked as
    // destroyed.
    for (GameObject* o : objects_)
        if (!o->transform().parent()) out.push_back(o);
    return out;
}

void Scene::destroy(GameObject* obj, float delaySeconds) {
    if (!obj || obj->isDestroyed()) return;
    // Written as a negation so that NaN, like zero and negative delays, removes the object without
    // a timer.
    if (!(delaySeconds > 0.0f)) {
        removeOrRelease(*obj);
        return;
    }
    double due = world_->time().time + delaySeconds;
    // The earliest request wins: a removal due at 15 moves to 12 if 12 is asked for later, and a
    // request for 20 changes nothing. A negative value means no timer is set, so an object is
    // listed once per timer.
    if (obj->destroyDue_ >= 0) {
        obj->destroyDue_ = std::min(obj->destroyDue_, due);
        return;
    }
    obj->destroyDue_ = due;
    delayedDestroys_.emplace_back(obj);
}

void Scene::destroy(Component* c) {
    if (!c || c->destroyed_) return;
    c->destroyed_ = true;
    componentRemovals_.emplace_back(c);
    removalsPending_ = true;
}

void Scene::markDestroyed(GameObject& o) {
    // An object already marked stops here, so it enters doomed_ once. One that was only on its way
    // to a pool goes on and is now removed for good.
    if (o.destroyed_ && !o.releasing_) return;
    o.releasing_ = false; // with its parent or the scene it goes for good
    o.destroyed_ = true;
    removalsPending_ = true;
    doomed_.push_back(&o);
    for (Transform* ch : o.transform().children()) markDestroyed(ch->gameObject());
}

namespace {
// Shared by all scenes. Switching it off does not empty the pools; instantiatePooledWith() just
// stops taking from them.
bool g_pooling = true;
} // namespace

// Clears started_ throughout the tree, so start() can be queued again for each reuse. awoken_
// stays set, since awake() belongs to the first life only.
void Scene::startAgain(GameObject& o) {
    for (const auto& c : o.components()) c->started_ = false;
    for (Transform* ch : o.transform().children()) startAgain(ch->gameObject());
}

void Scene::tellPool(GameObject& o, bool reuse) {
    Ref<GameObject> self(&o);
    for (std::size_t i = 0; i < o.components_.size(); ++i) {
        Component* c = o.components_[i].get();
        if (c->isDestroyed()) continue;
        guarded(reuse ? "onReuse" : "onPooled", *c, [&] { reuse ? c->onReuse() : c->onPooled(); });
        if (!self) return;
    }
    // The children are copied because a callback may reparent them, and a child that has left by
    // its turn is skipped.
    std::vector<Transform*> kids = o.transform().children();
    for (Transform* ch : kids)
        if (ch->parent() == &o.transform()) tellPool(ch->gameObject(), reuse);
}

void Scene::setPoolingEnabled(bool on) { g_pooling = on; }
bool Scene::poolingEnabled() { return g_pooling; }

GameObject* Scene::instantiatePooled(const Template& t, const Vec3& pos, const Quat& rot) {
    return instantiatePooledWith(t, pos, rot, nullptr);
}

GameObject* Scene::instantiatePooledWith(const Template& t, const Vec3& pos, const Quat& rot,
                                         const std::function<void(GameObject& root)>& beforeWake) {
    if (auto it = pools_.find(&t); g_pooling && it != pools_.end()) {
        auto& waiting = it->second;
        while (!waiting.empty()) {
            GameObject* o = waiting.back().get();
            waiting.pop_back();
            // Entries are not taken out when their object is removed while waiting, so stale ones
            // are dropped here.
            if (!o || !o->inPool_ || o->isDestroyed()) continue;
            // Cleared before any callback, so an object that destroys itself in onReuse() goes
            // back to its pool rather than for good. The caller then gets null, as tested below.
            o->inPool_ = false;
            o->transform().setPositionAndRotation(pos, rot);
            startAgain(*o);
            if (beforeWake) beforeWake(*o);
            Ref<GameObject> self(o);
            tellPool(*o, true);
            if (!self || o->isDestroyed()) return nullptr;
            // Activation comes last, after position, caller changes and onReuse() are all in
            // place.
            o->setActive(true);
            return o;
        }
    }
    GameObject* o = instantiateWith(t, pos, rot, nullptr, beforeWake);
    // Only the root remembers its template, which is what later sends it to the pool. Objects made
    // while pooling is off are destroyed in the normal way.
    if (o && g_pooling) o->pool_ = &t;
    return o;
}

std::size_t Scene::pooledCount(const Template& t) const {
    auto it = pools_.find(&t);
    if (it == pools_.end()) return 0;
    std::size_t n = 0;
    for (const auto& r : it->second)
        if (const GameObject* o = r.get(); o && o->inPool_ && !o->isDestroyed()) ++n;
    return n;
}

void Scene::removeOrRelease(GameObject& o) {
    // Objects without a pool go for good, and so does one that is already waiting in its pool.
    if (!o.pool_ || o.inPool_) {
        markDestroyed(o);
        return;
    }
    if (o.destroyed_) return;
    // Reads as removed until the end of the frame, as any removal does.
    o.destroyed_ = true;
    o.releasing_ = true;
    releases_.emplace_back(&o);
    removalsPending_ = true;
}

void Scene::releasePooled() {
    if (releases_.empty()) return;
    std::vector<Ref<GameObject>> list;
    // Swapped out first, so releases requested by the callbacks below collect in a fresh list for
    // a later round.
    list.swap(releases_);
    for (auto& r : list) {
        GameObject* o = r.get();
        if (!o || !o->releasing_) continue; // removed for good meanwhile
        o->releasing_ = false;
        o->destroyed_ = false;
        // Drops any timer still running, so it cannot remove the object in its next life.
        o->destroyDue_ = -1;
        // In the pool first: one removed again by its own onDisable below goes for good.
        o->inPool_ = true;
        o->setActive(false);
        if (!o->inPool_ || o->isDestroyed()) continue;
        // Detached from its parent, so a later removal of that parent does not take the waiting
        // object with it.
        o->transform().setParent(nullptr, true);
        tellPool(*o, false);
        if (!o->inPool_ || o->isDestroyed()) continue;
        pools_[o->pool_].emplace_back(o);
    }
}

void Scene::callbacksAdded(GameObject& o, std::uint8_t callbacks) {
    if (callbacks & kTriggerCallbacks) ++triggerListenersAdded_;
    if (callbacks & kCollisionCallbacks) ++collisionListenersAdded_;
    // Only bits the object did not have yet: with 001 held and 011 given, 010 remains. It thus
    // joins each pass list once, however many components share a callback.
    const std::uint8_t fresh = callbacks & ~o.callbacks_;
    o.callbacks_ |= callbacks;
    for (int k = 0; k < kPasses; ++k) {
        if (!(fresh & (1u << k))) continue;
        auto& list = passObjects_[k];
        // The newest object can go at the end. An older one belongs in the middle, where inserting
        // would shift entries under a running pass, so it is put off until endPass().
        if (list.empty() || list.back()->serial() < o.serial()) list.push_back(&o);
        else if (passDepth_ > 0) deferredPassJoins_.emplace_back(k, &o);
        else
            list.insert(std::upper_bound(list.begin(), list.end(), o.serial(),
                                         [](std::uint64_t s, const GameObject* x) { return s < x->serial(); }),
                        &o);
    }
}

void Scene::endPass() {
    if (--passDepth_ > 0 || deferredPassJoins_.empty()) return;
    std::vector<std::pair<int, GameObject*>> joins;
    joins.swap(deferredPassJoins_);
    for (auto& [k, o] : joins) {
        // The bit was set when the join was put off. Without clearing it, callbacksAdded() would
        // see nothing fresh and the object would never enter the list.
        o->callbacks_ &= static_cast<std::uint8_t>(~(1u << k));
        callbacksAdded(*o, static_cast<std::uint8_t>(1u << k));
    }
}

void Scene::processRemovals() {
    if (!delayedDestroys_.empty()) {
        // One pass that keeps what is not due yet, in order.
        double now = world_->time().time;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < delayedDestroys_.size(); ++i) {
            GameObject* o = delayedDestroys_[i].get();
            if (!o || o->destroyDue_ < 0) continue; // gone, or back in its pool
            if (o->destroyDue_ <= now) {
                o->destroyDue_ = -1;
                removeOrRelease(*o);
                continue;
            }
            if (kept != i) delayedDestroys_[kept] = std::move(delayedDestroys_[i]);
            ++kept;
        }
        delayedDestroys_.resize(kept);
    }
    // onDestroy may remove more; a few rounds settle it. One that removes something new in every
    // round (an onDestroy creating and removing objects) never settles: a program fault, and
    // what is left waits for the next frame rather than hanging this one. Each round costs the
    // objects and components it removes plus one pass over the live coroutines.
    for (int round = 0; round < kRemovalRounds && removalsPending_; ++round) {
        // Reset before any callback, so whatever this round's callbacks mark sets it again and
        // asks for another round.
        removalsPending_ = false;
        // Before anything is freed: a pooled object may still hang under a parent that goes.
        releasePooled();

        std::vector<Ref<Component>> comps;
        comps.swap(componentRemovals_);
        bool componentsGone = false;
        for (auto& r : comps) {
            Component* c = r.get();
            if (!c || c->gameObject().isDestroyed()) continue;
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                guarded("onDisable", *c, [&] { c->onDisable(); });
            }
            if (c->awoken_) guarded("onDestroy", *c, [&] { c->onDestroy(); });
            c->gameObject().forgetRoutes();
            // Looked up after the callbacks, which may have changed the list. Once erased, c must
            // not be used.
            auto& list = c->gameObject().components_;
            for (auto it = list.begin(); it != list.end(); ++it)
                if (it->get() == c) {
                    list.erase(it);
                    componentsGone = true;
                    break;
                }
        }

        // Only this round's objects go: one an onDestroy below removes is still linked to its
        // parent and has had no callbacks yet, so it waits for the next round.
        std::vector<GameObject*> doomed;
        doomed.swap(doomed_);
        if (doomed.empty()) {
            if (componentsGone) stopOrphanedCoroutines();
            continue;
        }
        auto bySerial = [](const GameObject* a, const GameObject* b) { return a->serial() < b->serial(); };
        // Marking goes down from parent to child and may come from several calls, so serials can
        // be out of order, while removeSorted() needs them rising.
        if (!std::is_sorted(doomed.begin(), doomed.end(), bySerial)) std::sort(doomed.begin(), doomed.end(), bySerial);
        // Every doomed object gets its onDisable() calls before the first onDestroy(), so no
        // onDestroy() meets a neighbour that is still enabled.
        for (GameObject* o : doomed) {
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    guarded("onDisable", *c, [&] { c->onDisable(); });
                }
            }
        }
        for (GameObject* o : doomed) {
            // Objects whose components all keep the empty onDestroy are not visited again.
            if (!o->mayHandle(kDestroyCallback)) continue;
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component* c = o->components_[i].get();
                if (c->awoken_ && !c->destroyed_) {
                    c->destroyed_ = true;
                    guarded("onDestroy", *c, [&] { c->onDestroy(); });
                }
            }
        }
        // Unlink, then free children before parents.
        std::vector<std::unique_ptr<GameObject>> freed;
        if (doomed.size() == objects_.size()) {
            // Everything goes (a scene unloading): every list empties at once, with no walk
            // over the objects to unlink them one by one.
            objects_.clear();
            tagIndex_.clear();
            for (auto& list : passObjects_) list.clear();
            deferredPassJoins_.clear();
            freed.swap(owned_);
        } else {
            unlinkDoomed(doomed, freed);
        }
        // Newest first. Components are cleared before their object is released, so their
        // destructors run while it still exists.
        for (auto it = freed.rbegin(); it != freed.rend(); ++it) {
            (*it)->components_.clear();
            it->reset();
        }
        stopOrphanedCoroutines();
    }
    KV_CHECK(!removalsPending_, "removals did not settle within the rounds of one frame: an onDestroy keeps removing");
    sweepCoroutines();
}

void Scene::unlinkDoomed(const std::vector<GameObject*>& doomed, std::vector<std::unique_ptr<GameObject>>& freed) {
    std::uint8_t passes = 0;
    bool tagged = false;
    for (GameObject* o : doomed) {
        // Lets the deferred joins be filtered in one pass below, with no search through doomed for
        // each entry.
        o->freeing_ = true;
        passes |= o->callbacks_;
        tagged = tagged || o->tag() != "Untagged";
        Transform* p = o->transform().parent();
        if (p && !p->gameObject().destroyed_) p->removeChild(&o->transform());
    }
    auto self = [](GameObject* o) { return o; };
    if (tagged) {
        std::vector<std::vector<GameObject*>*> lists;
        for (GameObject* o : doomed)
            if (o->tag() != "Untagged")
                if (auto it = tagIndex_.find(o->tag()); it != tagIndex_.end()) lists.push_back(&it->second);
        // Three doomed objects with the same tag give the same list three times; sorting and
        // unique leave one, so each list is compacted once.
        std::sort(lists.begin(), lists.end());
        lists.erase(std::unique(lists.begin(), lists.end()), lists.end());
        for (auto* list : lists) removeSorted(*list, doomed, self);
    }
    for (int k = 0; k < kPasses; ++k)
        if (passes & (1u << k)) removeSorted(passObjects_[k], doomed, self);
    std::erase_if(deferredPassJoins_, [](const auto& j) { return j.second->freeing_; });
    removeSorted(objects_, doomed, self);
    freed.reserve(doomed.size());
    // Ownership moves to freed in serial order and nothing is released here, so the pointers in
    // doomed stay readable and the caller can free in reverse.
    removeSorted(owned_, doomed, [](const std::unique_ptr<GameObject>& o) { return o.get(); }, &freed);
}

void Scene::stopOrphanedCoroutines() {
    for (auto& rc : coroutines_)
        if (!rc->owner) finish(*rc);
}

void Scene::destroyAll() {
    // Every object is marked where it stands: the list is in creation order already, and no
    // walk down the children is needed. Newest first: those are the ones still in the cache.
    for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
        (*it)->releasing_ = false;
        (*it)->destroyed_ = true;
    }
    // Replaces anything marked earlier, so no object appears twice. Unless a callback creates
    // objects, the count then equals objects_ and the lists are emptied whole.
    doomed_ = objects_;
    removalsPending_ = true;
    delayedDestroys_.clear();
    processRemovals();
    pendingStarts_.clear();
}

// ---- coroutines ----

CoroutineId Scene::startCoroutine(Component& owner, Coroutine co, Name name) {
    auto rc = std::make_unique<RunningCoroutine>();
    rc->id = CoroutineId{nextCoroutineId_++};
    rc->handle = co.release();
    rc->owner = &owner;
    rc->name = name;
    RunningCoroutine& ref = *rc;
    ++owner.liveCoroutines_;
    // Listed before its first step, so the coroutine can already be stopped from inside that step.
    // If it starts others and the vector grows, ref still holds, because the entry lives on the
    // heap.
    coroutines_.push_back(std::move(rc));
    CoroutineId id = ref.id;
    stepCoroutine(ref);
    return id;
}

void Scene::stepCoroutine(RunningCoroutine& rc) {
    if (rc.done || !rc.handle) return;
    // A coroutine may stop itself, which sets done while its frame is still executing; running
    // keeps sweepCoroutines() from destroying that frame.
    rc.running = true;
    rc.handle.resume();
    rc.running = false;
    if (rc.handle.done()) {
        finish(rc);
        return;
    }
    schedule(rc);
}

void Scene::schedule(RunningCoroutine& rc) {
    const WaitRequest& w = rc.handle.promise().wait;
    const TimeState& t = world_->time();
    rc.frameStarted = t.frameCount;
    // A wait of 2 seconds requested at time 10 is due at 12.
    if (w.kind == WaitKind::Seconds) rc.wakeTime = t.time + w.seconds;
    else if (w.kind == WaitKind::UnscaledSeconds) rc.wakeTime = t.unscaledTime + w.seconds;
}

bool Scene::resumeDue(const RunningCoroutine& rc, WaitKind pass) const {
    const WaitRequest& w = rc.handle.promise().wait;
    const TimeState& t = world_->time();
    // Fixed-step waits skip the frame test below, so a coroutine can advance in several fixed
    // steps of one frame.
    if (pass == WaitKind::FixedStep) return w.kind == WaitKind::FixedStep;
    if (w.kind == WaitKind::FixedStep) return false;
    // Never in the frame it suspended in.
    if (t.frameCount <= rc.frameStarted) return false;
    switch (w.kind) {
    case WaitKind::Seconds: return t.time >= rc.wakeTime;
    case WaitKind::UnscaledSeconds: return t.unscaledTime >= rc.wakeTime;
    // An Until wait without a condition counts as met.
    case WaitKind::Until: return !w.until || w.until();
    default: return true;
    }
}

void Scene::resumeCoroutines(WaitKind pass) {
    // The count is taken once: coroutines started during the pass have already had their first
    // step and wait for the next one. Access is by index because starting one may reallocate the
    // vector.
    std::size_t n = coroutines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        RunningCoroutine& rc = *coroutines_[i];
        if (rc.done) continue;
        Component* c = rc.owner.get();
        // An inactive object ends its coroutines; they do not resume when it is switched on again.
        if (!c || c->isDestroyed() || !c->gameObject().activeInHierarchy()) {
            finish(rc);
            continue;
        }
        if (!resumeDue(rc, pass)) continue;
        try {
            stepCoroutine(rc);
        } catch (const std::exception& ex) {
            finish(rc);
            Log::error(std::string("coroutine failed: ") + ex.what());
        }
    }
    sweepCoroutines();
}

void Scene::sweepCoroutines() {
    // Frames are destroyed before the entries are erased: remove_if leaves moved-from (empty)
    // entries behind the kept ones, so the removed ones cannot be reached after it.
    auto finished = [](const std::unique_ptr<RunningCoroutine>& rc) { return rc->done && !rc->running; };
    for (auto& rc : coroutines_)
        if (finished(rc) && rc->handle) {
            rc->handle.destroy();
            rc->handle = {};
        }
    std::erase_if(coroutines_, finished);
}

void Scene::stopCoroutine(CoroutineId id) {
    for (auto& rc : coroutines_)
        if (rc->id == id) finish(*rc);
}

void Scene::stopCoroutines(const Component& owner, Name name) {
    // An empty name matches nothing, so unnamed coroutines cannot be stopped this way.
    for (auto& rc : coroutines_)
        if (rc->owner.get() == &owner && rc->name == name && !name.empty()) finish(*rc);
}

void Scene::stopCoroutines(const Component& owner) {
    for (auto& rc : coroutines_)
        if (rc->owner.get() == &owner || !rc->owner) finish(*rc);
}

void Scene::stopCoroutinesOf(const GameObject& obj) {
    // Most objects run none: they cost no look at the others'.
    bool any = false;
    // The counter is raised in startCoroutine() and lowered in finish(), so any new way of ending
    // a coroutine must go through finish().
    for (const auto& c : obj.components()) any = any || c->liveCoroutines_ > 0;
    if (!any) return;
    for (auto& rc : coroutines_) {
        Component* c = rc->owner.get();
        if (!c || &c->gameObject() == &obj) finish(*rc);
    }
}

void Scene::finish(RunningCoroutine& rc) {
    // Repeated stops are harmless: the owner's counter drops once. The frame is left to
    // sweepCoroutines(), since the caller may be running inside it.
    if (rc.done) return;
    rc.done = true;
    if (Component* c = rc.owner.get()) --c->liveCoroutines_;
}

} // namespace kv
