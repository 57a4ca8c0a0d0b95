/*
 * Stores only the pose relative to the parent and derives the world pose by walking up the parent
 * chain on each request. World setters convert back into the parent's space, then call touch(),
 * which stamps a new version and tells the watchers in the subtree below. Reparenting keeps both
 * sides of the parent and child link in step and carries the watched flag to the new ancestors.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <charconv>

#include "engine/core/GameObject.h"

namespace kv {

std::uint64_t Transform::clock_ = 0;

Transform::~Transform() = default;

void Transform::addWatcher(TransformWatcher& w) {
    // The link lives inside the watcher, so a watcher can be on one transform's list at a time and
    // must be removed before it dies.
    w.nextWatcher_ = watchers_;
    watchers_ = &w;
    markWatchedUpward();
}

void Transform::removeWatcher(TransformWatcher& w) {
    // Walking the links themselves lets the head be unhooked like any other entry. watchedBelow_
    // stays set until a later notifySubtree() finds nobody.
    for (TransformWatcher** at = &watchers_; *at; at = &(*at)->nextWatcher_)
        if (*at == &w) {
            *at = w.nextWatcher_;
            w.nextWatcher_ = nullptr;
            return;
        }
}

void Transform::notifyWatchers() const {
    // The next link is read after the callback, so transformChanged() must leave the list alone.
    for (TransformWatcher* w = watchers_; w; w = w->nextWatcher_) w->transformChanged();
}

bool Transform::notifySubtree() {
    notifyWatchers();
    bool any = watchers_ != nullptr;
    for (Transform* c : children_)
        if (c->watchedBelow_ && c->notifySubtree()) any = true;
    // Recomputed on each pass, which clears the flag once the last watcher below has gone.
    watchedBelow_ = any;
    return any;
}

void Transform::markWatchedUpward() {
    // Stopping at the first flagged transform is enough, because every ancestor of a flagged one
    // is flagged already.
    for (Transform* t = this; t && !t->watchedBelow_; t = t->parent_) t->watchedBelow_ = true;
}


Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    // The parent works out its own position, rotation and scale, each up to the root, so deep
    // hierarchies cost more than one walk.
    return parent_->transformPoint(localPosition_);
}

Quat Transform::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    return Vec3::scale(parent_->lossyScale(), localScale_);
}

Vec3 Transform::transformPoint(const Vec3& local) const {
    return position() + rotation() * Vec3::scale(lossyScale(), local);
}

Vec3 Transform::inverseTransformPoint(const Vec3& world) const {
    // Undoes transformPoint() in reverse order. With an unrotated parent at x = 10 and scale 2,
    // world x = 14 gives 4, then local 2. An axis of zero scale gives 0.
    Vec3 d = Quat::inverse(rotation()) * (world - position());
    Vec3 s = lossyScale();
    auto safe = [](float v, float k) { return k != 0.0f ? v / k : 0.0f; };
    return {safe(d.x, s.x), safe(d.y, s.y), safe(d.z, s.z)};
}

void Transform::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    touch();
}

void Transform::setRotation(const Quat& q) {
    Quat n = q.normalized();
    localRotation_ = parent_ ? (Quat::inverse(parent_->rotation()) * n).normalized() : n;
    touch();
}

void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setPosition(p);
    setRotation(q);
}

void Transform::translate(const Vec3& d, Space space) {
    // A Self offset is turned by the rotation but not scaled, so its length stays in world units.
    setPosition(position() + (space == Space::Self ? rotation() * d : d));
}

void Transform::rotate(const Vec3& eulerDeg, Space space) {
    Quat r = Quat::euler(eulerDeg);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self) setLocalRotation(localRotation_ * r);
    else setRotation(r * rotation());
}

void Transform::rotate(const Vec3& axis, float deg, Space space) {
    if (space == Space::Self) setLocalRotation(localRotation_ * Quat::angleAxis(deg, axis));
    else setRotation(Quat::angleAxis(deg, axis) * rotation());
}

void Transform::rotateAround(const Vec3& point, const Vec3& axis, float deg) {
    Quat q = Quat::angleAxis(deg, axis);
    // Swings the offset from the point: from x = 3 around x = 1, half a turn about y takes offset
    // 2 to -2, so x = -1.
    setPosition(point + q * (position() - point));
    setRotation(q * rotation());
}

void Transform::lookAt(const Vec3& target, const Vec3& up) {
    Vec3 d = target - position();
    // A target within about a millionth of a unit gives no usable direction, so the rotation is
    // kept.
    if (d.sqrMagnitude() < 1e-12f) return;
    setRotation(Quat::lookRotation(d, up));
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor) return true;
    return false;
}

void Transform::removeChild(Transform* c) {
    auto it = std::find(children_.begin(), children_.end(), c);
    if (it != children_.end()) children_.erase(it);
}

void Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    // A transform cannot become a child of itself or of its own descendant.
    if (parent && parent->isChildOf(*this)) return;
    // Taken before the link changes, since these getters read through parent_.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) parent_->removeChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (watchedBelow_ && parent_) parent_->markWatchedUpward();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        // World scale 2 under a parent of scale 4 becomes local 0.5. Where the parent's scale is
        // zero, the world value is stored as it is.
        auto safe = [](float v, float k) { return k != 0.0f ? v / k : v; };
        localScale_ = {safe(ws.x, ps.x), safe(ws.y, ps.y), safe(ws.z, ps.z)};
    }
    // Covers the scale written directly above, and the case where the local pose is kept but the
    // world pose moves.
    touch();
    owner_->refreshActive(parent_ ? parent_->gameObject().activeInHierarchy() : true);
}

Transform* Transform::getChild(int index) const {
    if (index < 0 || index >= static_cast<int>(children_.size())) return nullptr;
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::childAtPath(std::string_view path) const {
    const Transform* t = this;
    if (path.empty()) return nullptr;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        int index = -1;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), index);
        // The whole part must be a number, so "3x" and an empty part fail; "-1" parses but
        // getChild() refuses it. A trailing slash is accepted: "3/" equals "3".
        if (ec != std::errc() || ptr != part.data() + part.size() || part.empty()) return nullptr;
        t = t->getChild(index);
        if (!t) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Transform*>(t);
}

Transform* Transform::find(std::string_view name) const {
    auto slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().name() == head) {
            if (slash == std::string_view::npos) return c;
            // Children sharing a name are tried in turn. The last name of a path may lie at any
            // depth below its predecessor, as the recursive call then has no slash.
            if (Transform* deeper = c->find(name.substr(slash + 1))) return deeper;
        }
    }
    // The first name of a path must be a direct child; a plain name goes on to deeper levels.
    if (slash != std::string_view::npos) return nullptr;
    for (Transform* c : children_)
        if (Transform* deeper = c->find(name)) return deeper;
    return nullptr;
}

int Transform::siblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::setSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::find(sib.begin(), sib.end(), this));
    // Clamped after the removal: among three siblings, index 3 becomes 2, the last place. Order
    // affects no pose, so there is no touch().
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
}

void Transform::setAsLastSibling() {
    if (parent_) setSiblingIndex(static_cast<int>(parent_->children_.size()));
}

// Each setParent() call takes the last child off children_, which is what ends the loop.
void Transform::detachChildren() {
    while (!children_.empty()) children_.back()->setParent(nullptr, true);
}

} // namespace kv
