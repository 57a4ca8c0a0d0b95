/*
 * Runs animation state machines with root motion, clip events and limb goals. After the
 * components' update, AnimatorSystem calls advance on each active animator. That step picks states
 * by rule, moves each layer's clock, collects the events passed, works out root motion from the
 * base layer, runs the move and IK handlers, places the bound bones and sends the events last.
 * Handlers and event receivers may destroy the animator, so advance keeps a Ref to itself and
 * tests it between calls. Many wrong calls are logged once per animator and then ignored.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimatorCallbacks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Messages.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace kv {
namespace {

// Used for warning texts. The switch has no default, so a compiler can point out a newly added
// type; "?" covers a value outside the enum.
const char* typeName(AnimatorParameterType t) {
    switch (t) {
    case AnimatorParameterType::Float: return "float";
    case AnimatorParameterType::Int: return "int";
    case AnimatorParameterType::Bool: return "bool";
    case AnimatorParameterType::Trigger: return "trigger";
    }
    return "?";
}

// Advances every animator of the scene after the components' update.
struct AnimatorSystem : Subsystem {
    explicit AnimatorSystem(Scene&) {}
    // Animators join in awake and have no call to leave: afterUpdate drops the refs that have
    // become null.
    std::vector<Ref<Animator>> animators;

    void afterUpdate() override {
        // Callbacks may add animators or remove objects: step a snapshot.
        std::vector<Ref<Animator>> now = animators;
        float dt = Time::deltaTime();
        // State is tested right before each step, since an earlier animator's callback may have
        // disabled or destroyed this one.
        for (Ref<Animator>& a : now)
            if (Animator* p = a.get(); p && p->isActiveAndEnabled() && !p->isDestroyed()) p->advance(dt);
        // Cleans the live list, not the snapshot, so animators that joined during the loop are
        // kept and get their first step on the next update.
        std::erase_if(animators, [](const Ref<Animator>& a) { return !a; });
    }
};

} // namespace

// The base layer is created here and no method removes it, which is why other methods use
// layers_[0] unchecked. The -1 means no state is current yet. The limb positions are local to the
// animator's transform and serve until setAnimatedIKPosition replaces them.
Animator::Animator() {
    layers_.push_back({"Base Layer", 1.0f, {}, -1, 0, {}, {}});
    goalOf(AvatarIKGoal::LeftFoot).animatedLocal = {-0.1f, 0.1f, 0};
    goalOf(AvatarIKGoal::RightFoot).animatedLocal = {0.1f, 0.1f, 0};
    goalOf(AvatarIKGoal::LeftHand).animatedLocal = {-0.35f, 1.1f, 0.2f};
    goalOf(AvatarIKGoal::RightHand).animatedLocal = {0.35f, 1.1f, 0.2f};
}

void Animator::awake() {
    scene().system<AnimatorSystem>().animators.emplace_back(this);
    resetGoalsToPose();
}

// insert reports whether the key was new, so a fault repeated each frame gives one line. Keys
// start with the kind of fault, so two different faults on one parameter are both logged.
void Animator::reportOnce(const std::string& key, const std::string& text) const {
    if (reported_.insert(key).second) Log::warning("Animator on '" + gameObject().name() + "': " + text);
}

// ---- parameters ----

void Animator::addFloat(Name name, float value) { params_[name] = {AnimatorParameterType::Float, value}; }
void Animator::addInteger(Name name, int value) { params_[name] = {AnimatorParameterType::Int, 0, value}; }
void Animator::addBool(Name name, bool value) { params_[name] = {AnimatorParameterType::Bool, 0, 0, value}; }
void Animator::addTrigger(Name name) { params_[name] = {AnimatorParameterType::Trigger}; }

// Bypasses writable: the entry becomes a float whatever it was before. The mark is set after the
// assignment because that replaces the entire entry. From then on the ordinary setters refuse this
// name.
void Animator::setCurve(Name name, float value) {
    Param& p = params_[name];
    p = {AnimatorParameterType::Float, std::isfinite(value) ? value : 0.0f};
    p.curve = true;
}

// Returns the entry to write, or null when the type differs or a curve drives it. A missing name
// is created with the requested type, so setting before adding works; readable, by contrast, never
// creates. The type must match exactly here: setBool on a trigger is refused.
Animator::Param* Animator::writable(Name name, AnimatorParameterType type) {
    auto it = params_.find(name);
    if (it == params_.end()) return &(params_[name] = Param{type});
    Param& p = it->second;
    if (p.type != type) {
        reportOnce("type:" + name.str(), "parameter '" + name.str() + "' is a " + typeName(p.type) + ", not a " +
                                             typeName(type) + "; the write was ignored");
        return nullptr;
    }
    if (p.curve) {
        reportOnce("curve:" + name.str(), "parameter '" + name.str() + "' is driven by the animation; the write was ignored");
        return nullptr;
    }
    return &p;
}

const Animator::Param* Animator::readable(Name name, AnimatorParameterType type) const {
    auto it = params_.find(name);
    if (it == params_.end()) {
        reportOnce("absent:" + name.str(), "parameter '" + name.str() + "' does not exist");
        return nullptr;
    }
    // Reading is looser than writing: bools and triggers stand in for each other, so getBool, and
    // with it the state rules, can test a trigger.
    bool boolish = (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger) &&
                   (it->second.type == AnimatorParameterType::Bool || it->second.type == AnimatorParameterType::Trigger);
    if (it->second.type != type && !boolish) {
        reportOnce("type:" + name.str(),
                   "parameter '" + name.str() + "' is a " + typeName(it->second.type) + ", not a " + typeName(type));
        return nullptr;
    }
    return &it->second;
}

void Animator::setFloat(Name name, float value) {
    if (!std::isfinite(value)) {
        reportOnce("nonfinite:" + name.str(), "a non-finite value for '" + name.str() + "' was ignored");
        return;
    }
    if (Param* p = writable(name, AnimatorParameterType::Float)) p->f = value;
}

// Moves the value toward the target by the fraction deltaTime / (dampTime + deltaTime). From 0
// toward 10 with both times 0.1, one call gives 5 and the next 7.5. With a positive dampTime the
// fraction stays below 1, so it does not overshoot. A dampTime of zero or less jumps straight to
// the target; otherwise a deltaTime of zero or less changes nothing.
void Animator::setFloat(Name name, float value, float dampTime, float deltaTime) {
    if (!std::isfinite(value) || !std::isfinite(dampTime) || !std::isfinite(deltaTime)) {
        reportOnce("nonfinite:" + name.str(), "a non-finite value for '" + name.str() + "' was ignored");
        return;
    }
    Param* p = writable(name, AnimatorParameterType::Float);
    if (!p) return;
    if (dampTime <= 0) p->f = value;
    else if (deltaTime > 0) p->f += (value - p->f) * deltaTime / (dampTime + deltaTime);
}

float Animator::getFloat(Name name) const {
    const Param* p = readable(name, AnimatorParameterType::Float);
    return p ? p->f : 0.0f;
}

void Animator::setInteger(Name name, int value) {
    if (Param* p = writable(name, AnimatorParameterType::Int)) p->i = value;
}

int Animator::getInteger(Name name) const {
    const Param* p = readable(name, AnimatorParameterType::Int);
    return p ? p->i : 0;
}

void Animator::setBool(Name name, bool value) {
    if (Param* p = writable(name, AnimatorParameterType::Bool)) p->b = value;
}

bool Animator::getBool(Name name) const {
    const Param* p = readable(name, AnimatorParameterType::Bool);
    return p && p->b;
}

// applyRules reads the trigger without lowering it, so the caller lowers it with resetTrigger.
void Animator::setTrigger(Name name) {
    if (Param* p = writable(name, AnimatorParameterType::Trigger)) p->b = true;
}

void Animator::resetTrigger(Name name) {
    if (Param* p = writable(name, AnimatorParameterType::Trigger)) p->b = false;
}

// An empty name means no scaling and gives 1. A name that is missing or not a float gives 0 with
// no warning, which stills whatever is scaled by it.
float Animator::scaleOf(Name name) const {
    if (name.empty()) return 1.0f;
    auto it = params_.find(name);
    return it != params_.end() && it->second.type == AnimatorParameterType::Float ? it->second.f : 0.0f;
}

// ---- layers ----

int Animator::addLayer(std::string name, float weight) {
    layers_.push_back({std::move(name), std::isfinite(weight) ? Mathf::clamp01(weight) : 0.0f, {}, -1, 0, {}, {}});
    return layerCount() - 1;
}

float Animator::getLayerWeight(int layer) const {
    if (layer < 0 || layer >= layerCount()) return 0.0f;
    return layers_[static_cast<std::size_t>(layer)].weight;
}

void Animator::setLayerWeight(int layer, float weight) {
    if (layer < 0 || layer >= layerCount()) {
        reportOnce("layer:" + std::to_string(layer), "layer " + std::to_string(layer) + " does not exist");
        return;
    }
    if (layer == 0 || !std::isfinite(weight)) return; // the base layer always weighs 1
    layers_[static_cast<std::size_t>(layer)].weight = Mathf::clamp01(weight);
}

// With duplicate names the lowest index wins; -1 means not found.
int Animator::getLayerIndex(std::string_view name) const {
    for (int i = 0; i < layerCount(); ++i)
        if (layers_[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
}

std::string Animator::getLayerName(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    return layers_[static_cast<std::size_t>(layer)].name;
}

// ---- states ----

bool Animator::addState(int layer, AnimatorStateDef state) {
    if (layer < 0 || layer >= layerCount()) return false;
    // advance divides by the length, so it must be positive and finite.
    if (!std::isfinite(state.length) || state.length <= 0) state.length = 1;
    if (!std::isfinite(state.speed)) state.speed = 1;
    for (AnimationEvent& e : state.events) {
        // Keeps just the fraction of a cycle: 1.25 becomes 0.25, -0.25 becomes 0.75 and 1 becomes
        // 0, so an event set at the very end fires at the start of a cycle.
        e.time = std::isfinite(e.time) ? e.time - std::floor(e.time) : 0.0f;
        if (e.time >= 1) e.time = 0; // a time just below a whole cycle rounds up to the next one
    }
    // Stable, so events at the same time keep the order they were given in; passedEvents collects
    // them in this order.
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    Layer& l = layers_[static_cast<std::size_t>(layer)];
    l.states.push_back(std::move(state));
    // The first state added to a layer becomes current, so a layer with states always has a valid
    // index.
    if (l.current < 0) {
        l.current = 0;
        l.normalizedTime = 0;
    }
    return true;
}

// A negative layer searches all layers and changes the first one that has the state. Playing the
// current state again restarts it at normalizedTime. If the name is not found, nothing changes
// apart from the one-time warning.
void Animator::play(std::string_view state, int layer, float normalizedTime) {
    if (!std::isfinite(normalizedTime)) normalizedTime = 0;
    for (int li = 0; li < layerCount(); ++li) {
        if (layer >= 0 && li != layer) continue;
        Layer& l = layers_[static_cast<std::size_t>(li)];
        for (std::size_t si = 0; si < l.states.size(); ++si) {
            if (l.states[si].name != state) continue;
            l.current = static_cast<int>(si);
            l.normalizedTime = normalizedTime;
            return;
        }
    }
    reportOnce("state:" + std::string(state) + ":" + std::to_string(layer),
               "state '" + std::string(state) + "' does not exist" + (layer >= 0 ? " on layer " + std::to_string(layer) : ""));
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    if (layer < 0 || layer >= layerCount()) return {};
    const Layer& l = layers_[static_cast<std::size_t>(layer)];
    if (l.current < 0) return {};
    const AnimatorStateDef& s = l.states[static_cast<std::size_t>(l.current)];
    return {s.name, l.normalizedTime, s.length, s.speed, s.loop};
}

// ---- IK ----

void Animator::setAnimatedIKPosition(AvatarIKGoal goal, const Vec3& local) { goalOf(goal).animatedLocal = local; }

void Animator::setBone(AvatarIKGoal goal, Transform* bone) { goalOf(goal).bone = bone; }

// World position of a limb as the animation holds it. Hands stay at their set point, while feet
// are raised by a sine over the base layer's cycle, in opposite halves: at phase 0.25 the left
// foot is at its peak and the right is down, at 0.75 the reverse. The state's speed parameter
// scales the lift up to full: footLift 0.2 at scale 0.5 peaks at 0.1.
Vec3 Animator::animatedPosition(AvatarIKGoal goal) const {
    Vec3 local = goalOf(goal).animatedLocal;
    const bool left = goal == AvatarIKGoal::LeftFoot;
    if (left || goal == AvatarIKGoal::RightFoot) {
        const Layer& base = layers_[0];
        if (base.current >= 0) {
            const AnimatorStateDef& s = base.states[static_cast<std::size_t>(base.current)];
            // Subtracting the floor leaves 0 to 1 for negative times too, as when a clip plays
            // backwards.
            const float phase = base.normalizedTime - std::floor(base.normalizedTime);
            const float swing = std::sin(2.0f * Mathf::PI * phase) * (left ? 1.0f : -1.0f);
            const float lift = s.footLift * std::min(1.0f, std::fabs(scaleOf(s.velocityScale)));
            if (swing > 0 && std::isfinite(lift)) local.y += lift * swing;
        }
    }
    return transform().transformPoint(local);
}

// Weight 0 leaves a bone at the animated position with the animator's own rotation, and weight 1
// puts it on the goal. The index is cast to AvatarIKGoal, so goals_ must follow the enum's order.
// It runs after the IK handlers because they set the weights.
void Animator::placeBones() {
    for (std::size_t i = 0; i < goals_.size(); ++i) {
        Goal& g = goals_[i];
        Transform* bone = g.bone.get();
        if (!bone) continue;
        const Vec3 animated = animatedPosition(static_cast<AvatarIKGoal>(i));
        bone->setPositionAndRotation(Vec3::lerp(animated, g.position, g.positionWeight),
                                     Quat::slerp(transform().rotation(), g.rotation, g.rotationWeight));
    }
}

// Goals are in world space, like the animated positions they are blended with. advance resets them
// before each IK pass, so a handler has to set position and weight again in every onAnimatorIK
// call.
void Animator::setIKPosition(AvatarIKGoal goal, const Vec3& p) {
    if (p.isFinite()) goalOf(goal).position = p;
}
void Animator::setIKRotation(AvatarIKGoal goal, const Quat& q) {
    if (q.isFinite()) goalOf(goal).rotation = q.normalized();
}
void Animator::setIKPositionWeight(AvatarIKGoal goal, float w) {
    if (std::isfinite(w)) goalOf(goal).positionWeight = Mathf::clamp01(w);
}
void Animator::setIKRotationWeight(AvatarIKGoal goal, float w) {
    if (std::isfinite(w)) goalOf(goal).rotationWeight = Mathf::clamp01(w);
}

void Animator::resetGoalsToPose() {
    const Transform& t = transform();
    for (std::size_t i = 0; i < goals_.size(); ++i) {
        Goal& g = goals_[i];
        g.position = animatedPosition(static_cast<AvatarIKGoal>(i));
        g.rotation = t.rotation();
        g.positionWeight = g.rotationWeight = 0;
    }
}

// ---- the step ----

void Animator::addStateRule(int layer, std::string state, std::vector<AnimatorCondition> when) {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
        reportOnce("rule-layer", "animator on '" + gameObject().name() + "' has no layer " + std::to_string(layer));
        return;
    }
    // Rules are tried in the order they were added, so put the more specific ones first. A rule
    // without conditions always holds and hides those after it. The state name is not checked
    // until play looks for it.
    layers_[static_cast<std::size_t>(layer)].rules.push_back({std::move(state), std::move(when)});
}

void Animator::setFallbackState(int layer, std::string state) {
    if (layer < 0 || layer >= static_cast<int>(layers_.size())) return;
    layers_[static_cast<std::size_t>(layer)].fallback = std::move(state);
}

// For each layer the first rule that holds names the wanted state, then the fallback. With
// neither, the layer keeps its current state.
void Animator::applyRules() {
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        Layer& l = layers_[i];
        if (l.rules.empty() && l.fallback.empty()) continue;
        const std::string* want = l.fallback.empty() ? nullptr : &l.fallback;
        for (const Layer::Rule& r : l.rules) {
            bool holds = true;
            // A missing parameter reads as false, so a condition that expects false is met by it,
            // with one warning.
            for (const AnimatorCondition& c : r.when) holds = holds && getBool(c.parameter) == c.value;
            if (holds) {
                want = &r.state;
                break;
            }
        }
        // Plays only on a change; otherwise the clip would restart from 0 on each step. It also
        // means a state started by hand gives way at the next step if the rules want another.
        if (want && !getCurrentAnimatorStateInfo(static_cast<int>(i)).isName(*want)) play(*want, static_cast<int>(i));
    }
}

// Collects events in the span from before up to, but not including, after, so one lying on the
// border between two steps fires once. Going from 0.9 to 1.2, an event at 0.1 is tested at 0.1 and
// 1.1, and the second fires. A clock that stands still or runs backwards fires nothing, nor does a
// layer of weight 0.
void Animator::passedEvents(const Layer& l, float before, float after, std::vector<Name>& out) const {
    if (l.current < 0 || l.weight <= 0 || !(after > before) || !std::isfinite(after)) return;
    const AnimatorStateDef& s = l.states[static_cast<std::size_t>(l.current)];
    if (s.events.empty()) return;
    const float scale = std::fabs(scaleOf(s.velocityScale));
    // A step far longer than the clip fires each event a few times, not once per cycle passed.
    constexpr int kMostCycles = 4;
    const float first = std::floor(before);
    const float span = std::floor(after) - first;
    // Compared as floats before the cast, so a huge span is never converted to int. From 0.5 to
    // 10.5 the span is 10, and only cycles 0 to 3 are looked at.
    const int cycles = span >= kMostCycles ? kMostCycles : static_cast<int>(span) + 1;
    for (int c = 0; c < cycles; ++c) {
        const float base = first + static_cast<float>(c);
        // The clock of a clip that does not loop runs on past 1, so its events count in cycle 0
        // alone.
        if (!s.loop && base != 0) continue;
        for (const AnimationEvent& e : s.events) {
            const float at = base + e.time;
            // An event can ask for a minimum speed scale: with minimumScale 0.3 it stays silent
            // while the state's scale is 0.1.
            if (at >= before && at < after && scale >= e.minimumScale) out.push_back(e.function);
        }
    }
}

void Animator::advance(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    // Before the clocks move, so a newly chosen state already advances in this step.
    applyRules();
    const float rate = std::isfinite(speed) ? speed : 0.0f;
    std::vector<Name> events;
    for (Layer& l : layers_) {
        if (l.current < 0) continue;
        const AnimatorStateDef& s = l.states[static_cast<std::size_t>(l.current)];
        const float before = l.normalizedTime;
        // Time is counted in clip lengths: 0.1 s of a 2 s clip at normal speed adds 0.05. It is
        // not wrapped at 1, because the whole part counts the cycles passedEvents needs.
        l.normalizedTime += dt * rate * s.speed / s.length;
        passedEvents(l, before, l.normalizedTime, events);
    }

    Vec3 localVelocity = rootMotionVelocity;
    float yawSpeed = 0;
    const Layer& base = layers_[0];
    if (base.current >= 0) {
        const AnimatorStateDef& s = base.states[static_cast<std::size_t>(base.current)];
        // Only the base layer's state moves the root, on top of rootMotionVelocity. The animator's
        // own rate is applied to both sums further down.
        localVelocity += s.rootVelocity * (scaleOf(s.velocityScale) * s.speed);
        yawSpeed = s.rootYawSpeed * scaleOf(s.yawScale) * s.speed;
    }
    velocity_ = transform().rotation() * (localVelocity * rate);
    deltaPosition_ = velocity_ * dt;
    deltaRotation_ = Quat::angleAxis(yawSpeed * rate * dt, Vec3::up());
    if (!deltaPosition_.isFinite()) deltaPosition_ = velocity_ = {};
    if (!deltaRotation_.isFinite()) deltaRotation_ = Quat::identity();

    Ref<Animator> self(this);
    // Handlers are collected first so that the component list is not being walked while they run.
    // One component may be in both lists.
    std::vector<AnimatorMoveHandler*> movers;
    std::vector<AnimatorIKHandler*> ik;
    for (const auto& c : gameObject().components()) {
        if (!c->isActiveAndEnabled()) continue;
        if (auto* m = dynamic_cast<AnimatorMoveHandler*>(c.get())) movers.push_back(m);
        if (auto* k = dynamic_cast<AnimatorIKHandler*>(c.get())) ik.push_back(k);
    }
    // Any move handler takes over root motion completely: applyRootMotion is not consulted, and
    // the handlers must apply the movement themselves.
    if (!movers.empty()) {
        for (AnimatorMoveHandler* m : movers) {
            if (!self) return;
            m->onAnimatorMove();
        }
    } else if (applyRootMotion) {
        Transform& t = transform();
        // The yaw is multiplied on the left, so it turns about the world's up axis even when the
        // object is tilted.
        t.setPositionAndRotation(t.position() + deltaPosition_, deltaRotation_ * t.rotation());
    }
    if (!ik.empty() && self) {
        // After the move, so the goals start from the new position, with weights cleared from the
        // last step.
        resetGoalsToPose();
        for (AnimatorIKHandler* k : ik) {
            if (!self) return;
            k->onAnimatorIK(0);
        }
    } else if (self) {
        // Without an IK pass the goals are where the animation holds the limbs.
        resetGoalsToPose();
    }
    // The last handler may have destroyed the animator, and placeBones uses its members.
    if (!self) return;
    placeBones();
    // Sent last, so receivers see the moved object and placed bones. The list is a local, so it
    // stays valid even if a receiver destroys the animator, which ends the loop.
    for (Name e : events) {
        if (!self) return;
        GameObject& o = gameObject();
        if (o.messageReceivers(e).empty()) reportOnce("event:" + e.str(), "no component takes the clip event '" + e.str() + "'");
        else sendMessage(o, e);
    }
}

} // namespace kv
