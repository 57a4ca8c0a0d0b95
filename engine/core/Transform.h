#pragma once
// Position, rotation and scale of a GameObject, with its parent and ordered children.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

class GameObject;
class Transform;

enum class Space { World, Self };

// Hears when the world pose of the transform it watches may have changed: the transform or
// one of its ancestors was touched or given another parent, or its object changed layer. It
// only takes note (the transforms are in the middle of changing) and looks later.
class TransformWatcher {
public:
    virtual void transformChanged() = 0;

protected:
    ~TransformWatcher() = default;

private:
    friend class Transform;
    TransformWatcher* nextWatcher_ = nullptr;
};

class Transform : public Object {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    ~Transform() override;

    GameObject& gameObject() const { return *owner_; }

    // Local pose, relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p) { localPosition_ = p; touch(); }
    void setLocalRotation(const Quat& q) { localRotation_ = q.normalized(); touch(); }
    void setLocalScale(const Vec3& s) { localScale_ = s; touch(); }
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(const Vec3& e) { setLocalRotation(Quat::euler(e)); }

    // World pose.
    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    void setPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(const Vec3& e) { setRotation(Quat::euler(e)); }

    Vec3 forward() const { return rotation() * Vec3::forward(); }
    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    void setForward(const Vec3& f) { setRotation(Quat::lookRotation(f, Vec3::up())); }

    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 inverseTransformDirection(const Vec3& world) const { return Quat::inverse(rotation()) * world; }
    Vec3 transformVector(const Vec3& local) const { return rotation() * Vec3::scale(lossyScale(), local); }

    void translate(const Vec3& d, Space space = Space::Self);
    void rotate(const Vec3& eulerDeg, Space space = Space::Self);
    void rotate(const Vec3& axis, float deg, Space space = Space::Self);
    void rotateAround(const Vec3& point, const Vec3& axis, float deg);
    void lookAt(const Vec3& target, const Vec3& up = Vec3::up());
    void lookAt(const Transform& target, const Vec3& up = Vec3::up()) { lookAt(target.position(), up); }

    // Hierarchy.
    Transform* parent() const { return parent_; }
    Transform& root();
    // Keeps the world pose by default; with worldPositionStays false the local pose is kept.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    // Null when out of range.
    Transform* getChild(int index) const;
    // A path of 0-based child indices separated by "/" ("3/0/0/0"); null when any index is
    // missing or malformed.
    Transform* childAtPath(std::string_view path) const;
    // First direct or deeper child with that object name, depth first; "a/b" walks names.
    Transform* find(std::string_view name) const;
    const std::vector<Transform*>& children() const { return children_; }
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsFirstSibling() { setSiblingIndex(0); }
    void setAsLastSibling();
    bool isChildOf(const Transform& ancestor) const;
    void detachChildren();

    // A stamp from one process-wide clock, taken on every change of this transform.
    std::uint64_t version() const { return version_; }
    // The newest stamp up the parent chain: it changes whenever the world pose may have.
    std::uint64_t worldVersion() const {
        std::uint64_t v = version_;
        for (const Transform* p = parent_; p; p = p->parent_) v = v < p->version_ ? p->version_ : v;
        return v;
    }

    // Watchers of this transform (see TransformWatcher). A change costs nothing more where
    // no one watches in the subtree below.
    void addWatcher(TransformWatcher& w);
    void removeWatcher(TransformWatcher& w);
    // Tells this transform's own watchers, not those below: its object changed in a way they read.
    void notifyWatchers() const;

private:
    friend class GameObject;
    friend class Scene;
    void touch() {
        version_ = ++clock_;
        if (watchedBelow_) notifySubtree();
    }
    // Tells every watcher from here down; returns whether any is left.
    bool notifySubtree();
    void markWatchedUpward();
    void removeChild(Transform* c);

    static std::uint64_t clock_;

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t version_ = 0;
    TransformWatcher* watchers_ = nullptr;
    // Someone may watch in this subtree (itself included). Every ancestor of a watched
    // transform has it; it may stay set after the watchers leave, until a change finds none.
    bool watchedBelow_ = false;
};

} // namespace kv
