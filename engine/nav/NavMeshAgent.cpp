/*
 * Walks an agent along a Detour path corridor and copies the result to its object's transform.
 * step() first takes over outside moves through resyncFromTransform(), then measures the path,
 * spends speed times dt along its corners and ends in writeTransform(). placeAt() anchors the
 * corridor on a polygon and replans while a destination is wanted; replan() fills the corridor,
 * and refreshCorners() derives the corners and remaining distance from it. position_ is a mesh
 * point without baseOffset, which is added or subtracted where the transform is involved.
 */
#include "engine/nav/NavMeshAgent.h"

#include <DetourCommon.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/nav/internal/NavMeshImpl.h"
#include "engine/nav/NavigationWorld.h"

namespace kv {

namespace {

constexpr int kMaxPath = 512;
constexpr int kMaxCorners = 32;
// Within this of the end the agent has arrived, whatever its stopping distance.
constexpr float kArrived = 1e-3f;
// How far off the mesh a position may be and still be snapped onto it.
const Vec3 kAgentExtents{2.0f, 4.0f, 2.0f};
const Vec3 kTargetExtents{10.0f, 50.0f, 10.0f};
// A new destination this close to the last one moves the end of the path instead of replanning.
constexpr float kRetargetWithin = 1.0f;

} // namespace

struct NavMeshAgent::Corridor {
    dtPathCorridor path;
    Corridor() { path.init(kMaxPath); }
};

NavMeshAgent::NavMeshAgent() : corridor_(std::make_unique<Corridor>()) {}
NavMeshAgent::~NavMeshAgent() = default;

NavigationWorld* NavMeshAgent::nav() { return &scene().system<NavigationWorld>(); }

void NavMeshAgent::awake() { nav()->addAgent(*this); }

Vec3 NavMeshAgent::nextPosition() const { return position_ + Vec3{0, baseOffset, 0}; }

// Places the agent again when the world's navmesh is another object than the one held, since the
// corridor's polygon refs only mean something in the mesh they came from. An agent that could not
// be placed tries again on each call.
bool NavMeshAgent::ensurePlaced() {
    auto m = nav()->sharedNavMesh();
    if (mesh_ != m) {
        mesh_ = std::move(m);
        placed_ = false;
    }
    if (placed_) return true;
    // Noted before placing, so resyncFromTransform() finds the version unchanged afterwards and
    // does not place twice.
    synced_ = true;
    syncedVersion_ = transform().worldVersion();
    return placeAt(transform().position() - Vec3{0, baseOffset, 0});
}

// On failure the path and speed are dropped but wantsDestination_ stays, so the next successful
// placement plans to the old target again.
bool NavMeshAgent::placeAt(const Vec3& p) {
    Vec3 onMesh;
    dtPolyRef ref = mesh_ && !mesh_->empty() ? mesh_->impl()->nearest(p, kAgentExtents, onMesh) : 0;
    if (!ref) {
        placed_ = false;
        hasPath_ = false;
        velocity_ = desiredVelocity_ = Vec3{};
        currentSpeed_ = 0;
        if (!warnedOffMesh_) {
            Log::warning("NavMeshAgent on \"" + gameObject().name() + "\" is not close enough to the navmesh");
            warnedOffMesh_ = true;
        }
        return false;
    }
    float pos[3];
    toFloats(onMesh, pos);
    corridor_->path.reset(ref, pos);
    position_ = onMesh;
    placed_ = true;
    warnedOffMesh_ = false;
    // Comes last because replan() starts from position_ and the corridor's first polygon.
    if (wantsDestination_) replan();
    return true;
}

bool NavMeshAgent::replan() {
    NavMesh::Impl& m = *mesh_->impl();
    Vec3 end;
    dtPolyRef endRef = m.nearest(target_, kTargetExtents, end);
    dtPolyRef polys[kMaxPath];
    int n = 0;
    dtStatus st = DT_FAILURE;
    if (endRef) {
        float sp[3], ep[3];
        toFloats(position_, sp);
        toFloats(end, ep);
        st = m.query->findPath(corridor_->path.getFirstPoly(), endRef, sp, ep, &m.filter, polys, &n, kMaxPath);
    }
    if (!endRef || dtStatusFailed(st) || n == 0) {
        hasPath_ = false;
        pathStatus_ = NavPathStatus::Invalid;
        corners_.clear();
        remaining_ = 0;
        return false;
    }
    // An unreachable target makes findPath end on the closest polygon it got to, so a last polygon
    // other than endRef marks the path as partial.
    const bool partial = polys[n - 1] != endRef || dtStatusDetail(st, DT_PARTIAL_RESULT);
    float ep[3];
    toFloats(end, ep);
    // The corridor's target has to lie in its last polygon, so a partial path ends at that
    // polygon's point nearest to the wanted end.
    if (polys[n - 1] != endRef) {
        float c[3];
        if (dtStatusSucceed(m.query->closestPointOnPoly(polys[n - 1], ep, c, nullptr))) dtVcopy(ep, c);
    }
    corridor_->path.setCorridor(ep, polys, n);
    destination_ = fromFloats(ep);
    hasPath_ = true;
    pathStatus_ = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    refreshCorners();
    return true;
}

void NavMeshAgent::refreshCorners() {
    corners_.clear();
    remaining_ = 0;
    if (!hasPath_ || !placed_) return;
    NavMesh::Impl& m = *mesh_->impl();
    float verts[kMaxCorners * 3];
    unsigned char flags[kMaxCorners];
    dtPolyRef refs[kMaxCorners];
    int n = corridor_->path.findCorners(verts, flags, refs, kMaxCorners, m.query, &m.filter);
    Vec3 prev = position_;
    for (int i = 0; i < n; ++i) {
        Vec3 c = fromFloats(&verts[i * 3]);
        remaining_ += Vec3::distance(prev, c);
        corners_.push_back(c);
        prev = c;
    }
    // A path longer than the corners looked at: the rest counts as a straight line.
    if (n == kMaxCorners && !(flags[n - 1] & DT_STRAIGHTPATH_END)) remaining_ += Vec3::distance(prev, destination_);
    // findCorners drops leading corners that nearly coincide with the agent, so none may be left
    // once it stands at the end.
    if (n == 0) remaining_ = Vec3::distance(position_, destination_);
}

bool NavMeshAgent::setDestination(const Vec3& target) {
    if (!target.isFinite()) return false;
    resyncFromTransform();
    if (!placed_) {
        wantsDestination_ = false;
        return false;
    }
    // A target that moved a little (a chased soldier, asked again every frame) slides the end
    // of the current path along the mesh instead of planning it all again.
    if (hasPath_ && wantsDestination_ && (target - target_).sqrMagnitude() < kRetargetWithin * kRetargetWithin) {
        NavMesh::Impl& m = *mesh_->impl();
        float p[3];
        toFloats(target, p);
        if (corridor_->path.moveTargetPosition(p, m.query, &m.filter)) {
            const Vec3 moved = fromFloats(corridor_->path.getTarget());
            // Height is ignored, as the target may hang above the mesh. A shortfall of 0.05 gives
            // 0.0025 and is accepted; 0.2 gives 0.04 and leads to a full plan.
            const Vec3 off = moved - target;
            // Held back by an edge of the mesh: plan properly after all.
            if (off.x * off.x + off.z * off.z < 0.01f) {
                target_ = target;
                destination_ = moved;
                refreshCorners();
                return true;
            }
        }
    }
    target_ = target;
    wantsDestination_ = true;
    if (!replan()) {
        wantsDestination_ = false;
        return false;
    }
    return true;
}

// Takes a point on the mesh, without baseOffset, unlike setNextPosition(). It fetches the mesh
// itself rather than through ensurePlaced(), which could first place the agent at its old
// transform position.
bool NavMeshAgent::warp(const Vec3& position) {
    if (!position.isFinite()) return false;
    mesh_ = nav()->sharedNavMesh();
    if (!placeAt(position)) return false;
    velocity_ = desiredVelocity_ = Vec3{};
    currentSpeed_ = 0;
    if (updatePosition) transform().setPosition(position_ + Vec3{0, baseOffset, 0});
    synced_ = true;
    syncedVersion_ = transform().worldVersion();
    return true;
}

void NavMeshAgent::setNextPosition(const Vec3& p) {
    if (!p.isFinite()) return;
    mesh_ = nav()->sharedNavMesh();
    // The synced version stays as it was, so an already synced agent that is placed here is not
    // pulled back to an unchanged transform in the next step.
    placeAt(p - Vec3{0, baseOffset, 0});
}

void NavMeshAgent::resetPath() {
    hasPath_ = false;
    wantsDestination_ = false;
    pathStatus_ = NavPathStatus::Invalid;
    corners_.clear();
    remaining_ = 0;
}

void NavMeshAgent::resyncFromTransform() {
    if (!ensurePlaced()) return;
    const Transform& t = transform();
    const std::uint64_t v = t.worldVersion();
    if (synced_ && v == syncedVersion_) return;
    synced_ = true;
    syncedVersion_ = v;
    const Vec3 p = t.position() - Vec3{0, baseOffset, 0};
    // Within 0.0001 units the position counts as unmoved; placing again would throw the corridor
    // away and replan for nothing.
    if ((p - position_).sqrMagnitude() < 1e-8f) return;
    placeAt(p);
}

void NavMeshAgent::step(float dt) {
    resyncFromTransform();
    if (!placed_) return;
    if (dt <= 0) return;
    NavMesh::Impl& m = *mesh_->impl();

    refreshCorners();
    const bool arrived = hasPath_ && remaining_ <= std::max(stoppingDistance, kArrived);
    Vec3 dir = Vec3{velocity_.x, velocity_.y, velocity_.z}.normalized();
    if (hasPath_ && !corners_.empty()) dir = (corners_[0] - position_).normalized();

    float targetSpeed = 0;
    if (hasPath_ && !isStopped && !arrived) {
        targetSpeed = std::max(speed, 0.0f);
        // The highest speed from which the agent can still stop in the distance left, v =
        // sqrt(2ad): with acceleration 8 and no stopping distance, 0.25 units left allow 2 units
        // per second.
        if (autoBraking)
            targetSpeed = std::min(targetSpeed, std::sqrt(2.0f * std::max(acceleration, 0.0f) *
                                                          std::max(remaining_ - stoppingDistance, 0.0f)));
    }
    desiredVelocity_ = dir * targetSpeed;
    // Without braking the agent arrives at full speed, so it is halted at once instead of slowing
    // down past the end.
    if (arrived && !autoBraking) currentSpeed_ = 0;
    currentSpeed_ = Mathf::moveTowards(currentSpeed_, targetSpeed, std::max(acceleration, 0.0f) * dt);

    // Walk the budget along the path corner by corner (along the last direction without one),
    // so the agent follows the path exactly and never runs past its end.
    float budget = currentSpeed_ * dt;
    Vec3 moveDir = dir;
    auto moveTo = [&](const Vec3& p) {
        float np[3];
        toFloats(p, np);
        // movePosition slides along the mesh and may stop at an edge, so the position is read back
        // rather than assumed.
        corridor_->path.movePosition(np, m.query, &m.filter);
        position_ = fromFloats(corridor_->path.getPos());
    };
    if (budget > 0) {
        if (hasPath_ && !corners_.empty()) {
            bool first = true;
            for (const Vec3& c : corners_) {
                Vec3 seg = c - position_;
                float len = seg.magnitude();
                if (len > 1e-6f && first) moveDir = seg / len;
                first = false;
                // With a budget of 0.5 and a corner 0.3 away, the agent reaches it and spends 0.2
                // on the next leg.
                if (len <= budget) {
                    moveTo(c);
                    budget -= len;
                    continue;
                }
                // len exceeds a budget that is not negative here, so the division cannot be by
                // zero.
                moveTo(position_ + seg / len * budget);
                budget = 0;
                break;
            }
            if (budget > 0) currentSpeed_ = 0; // reached the end of the path
        } else if (dir.sqrMagnitude() > 0) {
            moveTo(position_ + dir * budget);
        }
    }
    float h = position_.y, pos[3];
    toFloats(position_, pos);
    if (dtStatusSucceed(m.query->getPolyHeight(corridor_->path.getFirstPoly(), pos, &h))) position_.y = h;
    velocity_ = moveDir * currentSpeed_;
    refreshCorners();
    writeTransform(dt);
}

void NavMeshAgent::writeTransform(float dt) {
    Transform& t = transform();
    const Vec3 p = position_ + Vec3{0, baseOffset, 0};
    // Unchanged poses are not written, so a resting agent does not look moved to physics.
    if (updatePosition && !(t.position() == p)) t.setPosition(p);
    if (updateRotation) {
        Vec3 flat{velocity_.x, 0, velocity_.z};
        if (flat.sqrMagnitude() > 1e-6f) {
            Quat q = Quat::rotateTowards(t.rotation(), Quat::lookRotation(flat), std::max(angularSpeed, 0.0f) * dt);
            if (!(q == t.rotation())) t.setRotation(q);
        }
    }
    // Read after both writes; an earlier version would make the next step take them for an outside
    // move.
    synced_ = true;
    syncedVersion_ = t.worldVersion();
}

} // namespace kv
