#pragma once
// A scene object: name, tag, layer, active flag, one Transform and its components.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Name.h"
#include "engine/core/Operations.h"
#include "engine/core/Transform.h"

namespace kv {

class Component;
class Scene;
struct Template;

namespace detail {
template <class T>
constexpr std::uint8_t callbacksOf();
}

class GameObject : public Object {
public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string_view t);
    bool compareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void setLayer(int l) {
        if (l == layer_) return;
        layer_ = l;
        transform_.notifyWatchers();
    }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool on);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    // A new, active child at `localPosition` in this object's space, made by this object's scene.
    GameObject& createChild(std::string name, const Vec3& localPosition = {});
    // Creation order within the scene.
    std::uint64_t serial() const { return serial_; }
    // Marked for removal at the end of this frame.
    bool isDestroyed() const { return destroyed_; }
    // Whether a component it has (or had) overrides any of `callbacks` (a ComponentCallback mask).
    bool mayHandle(std::uint8_t callbacks) const { return (callbacks_ & callbacks) != 0; }

    // Adds a component. On an object that is already awake and active it wakes at once.
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c), detail::callbacksOf<T>());
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get()); p) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get()); p) out.push_back(p);
        return out;
    }
    // This object first, then its children depth first; inactive ones only when asked.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto p = getComponent<T>()) return p;
        for (Transform* ch : transform_.children())
            if (auto p = ch->gameObject().getComponentInChildren<T>(includeInactive)) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // This object first, then its ancestors nearest first.
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->transform_.parent() ? &o->transform_.parent()->gameObject() : nullptr)
            if (auto p = o->getComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The components that list `name` as a named message, in component order. Cached per
    // object and rebuilt after a component is added or removed.
    struct Receiver {
        Component* component;
        const OperationTable::Entry* entry;
    };
    const std::vector<Receiver>& messageReceivers(Name name) const;

private:
    struct Route {
        Name name;
        std::vector<Receiver> receivers;
    };
    mutable std::vector<Route> routes_;
    void forgetRoutes() { routes_.clear(); }

    friend class Scene;
    friend class World;
    friend class Component;
    friend class Transform;
    GameObject(Scene& scene, std::string name, std::uint64_t serial);

    void attach(std::unique_ptr<Component> c, std::uint8_t callbacks);
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* p : getComponents<T>()) out.push_back(p);
        for (Transform* ch : transform_.children()) ch->gameObject().collectInChildren<T>(out, includeInactive);
    }
    void refreshActive(bool parentActive);

    // What the frame loop reads of every object comes first, in one cache line.
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool awoken_ = false;
    bool destroyed_ = false;
    bool freeing_ = false;       // removed in the removal round under way
    std::uint8_t callbacks_ = 0; // the callbacks any of its components overrides
    std::vector<std::unique_ptr<Component>> components_;
    Scene* scene_;
    std::uint64_t serial_;
    double destroyDue_ = -1; // scaled time of a delayed removal; negative when none
    const Template* pool_ = nullptr; // made by Scene::instantiatePooled from this template
    bool releasing_ = false;          // going back to its pool at the end of the frame
    bool inPool_ = false;             // waiting in its pool, inactive
    int layer_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
};

} // namespace kv
