/*
 * Keeps an object's tag, active state and components in step with its scene. setActive changes the
 * object's own flag, and refreshActive carries the result down the hierarchy, waking objects or
 * disabling their components. attach takes ownership of a new component and drops the cached
 * message routes, which messageReceivers rebuilds on demand.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/Scene.h"

namespace kv {

GameObject::GameObject(Scene& scene, std::string name, std::uint64_t serial)
    : scene_(&scene), serial_(serial), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string_view t) {
    if (tag_ == t) return;
    // The scene is told after the change, so the old tag is kept to pass along.
    std::string old = std::move(tag_);
    tag_ = std::string(t);
    scene_->tagChanged(*this, old);
}

GameObject& GameObject::createChild(std::string name, const Vec3& localPosition) {
    GameObject& o = scene_->createObject(std::move(name), &transform_);
    o.transform().setLocalPosition(localPosition);
    return o;
}

void GameObject::setActive(bool on) {
    if (activeSelf_ == on) return;
    activeSelf_ = on;
    Transform* p = transform_.parent();
    refreshActive(p ? p->gameObject().activeInHierarchy() : true);
}

void GameObject::refreshActive(bool parentActive) {
    bool now = activeSelf_ && parentActive;
    // Under an inactive parent, setActive(true) gives true && false, which is no change, so
    // neither callbacks nor children are touched.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now) {
        if (!scene_->building()) scene_->wakeObject(*this);
    } else {
        std::size_t n = components_.size();
        // Components added by an onDisable lie beyond n and are skipped; the second test covers a
        // list that shrank.
        for (std::size_t i = 0; i < n && i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->onDisable();
            }
        }
        scene_->stopCoroutinesOf(*this);
    }
    // Children may be re-parented by a callback above; iterate a copy.
    std::vector<Transform*> kids = transform_.children();
    // A child moved elsewhere by a callback is skipped, as it no longer takes its state from this
    // object.
    for (Transform* ch : kids)
        if (ch->parent() == &transform_) ch->gameObject().refreshActive(activeInHierarchy_);
}

const std::vector<GameObject::Receiver>& GameObject::messageReceivers(Name name) const {
    for (const Route& r : routes_)
        if (r.name == name) return r.receivers;
    // An empty list is cached too, so a name nobody handles costs the component search only once.
    Route r{name, {}};
    for (const auto& c : components_) {
        const OperationTable* ops = c->operations();
        if (!ops) continue;
        const OperationTable::Entry* e = ops->find(name);
        if (e && e->message) r.receivers.push_back({c.get(), e});
    }
    routes_.push_back(std::move(r));
    return routes_.back().receivers;
}

void GameObject::attach(std::unique_ptr<Component> c, std::uint8_t callbacks) {
    // A cached route would miss the new component.
    forgetRoutes();
    Component* raw = c.get();
    raw->callbacks_ = callbacks;
    scene_->callbacksAdded(*this, callbacks);
    // Builds the class's operation table now, so every operation name is known (interned)
    // before any message can arrive for it.
    (void)raw->operations();
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    // Wakes the newcomer at once only on an active object that is already awake, outside scene
    // building.
    if (activeInHierarchy_ && !scene_->building() && awoken_) scene_->wakeObject(*this);
}

} // namespace kv
