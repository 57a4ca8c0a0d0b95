#pragma once
// An animation controller as a state model: parameters, layers with weights, one current
// state per layer with its normalised time, root motion from a per-state velocity, and
// humanoid IK goals. There are no clips; content describes states and their motion.
//
// Each frame, after every update, enabled animators on active objects advance by the scaled
// frame time times speed: normalised time grows by time / state length (it keeps counting past
// 1; its fraction is the phase), the root motion of layer 0's state gives deltaPosition and
// deltaRotation, AnimatorMoveHandlers beside it are called (or, without one and with
// applyRootMotion, the object is moved), and then the IK pass runs (AnimatorIKHandler).
//
// A humanoid's limbs may be bound to bones: after the IK pass every bound bone is placed where
// its goal puts it, between the animated pose and the IK goal by the goal's weight. In a state
// with a foot lift the animated feet swing up in turn (the left in the first half of the cycle,
// the right in the second), each touching down at the end of its half.
//
// A state's clip may carry events: at a point of its cycle the animator calls the named message
// on the components beside it (a footstep, a swing sound). Events fire in time order as the
// normalised time passes them, once per cycle (a state that does not loop: in its first cycle
// only), from every layer with weight above 0, after the IK pass. An event that finds no
// receiver is reported once.
//
// Parameters come into being when content declares them or when first set. Reading one that
// does not exist gives 0 or false and is reported once per animator and name; so is a write or
// a read with the wrong type. Layer 0's weight is always 1.

#include <array>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Name.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

enum class AvatarIKGoal { LeftFoot, RightFoot, LeftHand, RightHand };
enum class AnimatorParameterType { Float, Int, Bool, Trigger };

// A point of a clip's cycle that calls a named message of the components beside the animator.
struct AnimationEvent {
    float time = 0; // normalised time within one cycle, [0, 1)
    Name function{};
    // Fires only while the state's motion scale (its velocityScale parameter, 1 without one)
    // is at least this: the step events of a walk that stands still stay silent.
    float minimumScale = 0;
};

// How content describes a state.
struct AnimatorStateDef {
    std::string name{};
    float length = 1;      // seconds of one cycle
    float speed = 1;
    bool loop = true;
    Vec3 rootVelocity{};   // root motion, object-local units per second
    Name velocityScale{};  // float parameter scaling rootVelocity (none: 1)
    float rootYawSpeed = 0; // degrees per second about the up axis
    Name yawScale{};        // float parameter scaling rootYawSpeed (none: 1)
    std::vector<AnimationEvent> events{};
    // Metres a foot rises at the top of its swing, times the motion scale (at most 1).
    float footLift = 0;
};

// A bool parameter holding a value: the condition of a state rule.
struct AnimatorCondition {
    Name parameter;
    bool value = true;
};

struct AnimatorStateInfo {
    std::string name;
    float normalizedTime = 0;
    float length = 0;
    float speed = 1;
    bool loop = true;
    bool isName(std::string_view n) const { return name == n; }
};

class Animator : public Component {
public:
    Animator();

    float speed = 1;
    bool applyRootMotion = true;
    bool isHuman = true;
    // Local velocity added to every state's own root motion (tests and simple content).
    Vec3 rootMotionVelocity{};

    // --- Content ---
    void addFloat(Name name, float value = 0);
    void addInteger(Name name, int value = 0);
    void addBool(Name name, bool value = false);
    void addTrigger(Name name);
    // A float the animation drives (an IK weight curve): read with getFloat, not writable.
    void setCurve(Name name, float value);
    // Returns the new layer's index.
    int addLayer(std::string name, float weight = 0);
    // The first state added to a layer is where it starts. Returns false for a bad layer.
    bool addState(int layer, AnimatorStateDef state);
    // Where the animation holds a limb, in the object's local space.
    void setAnimatedIKPosition(AvatarIKGoal goal, const Vec3& local);
    // The transform that follows a limb's goal each step (null: none).
    void setBone(AvatarIKGoal goal, Transform* bone);
    // Where the animation holds a limb now, in world space (its swing included).
    Vec3 animatedPosition(AvatarIKGoal goal) const;

    // --- Parameters ---
    void setFloat(Name name, float value);
    // Moves the float toward `value` as a first-order lag with time constant `dampTime`:
    // current += (value - current) * dt / (dampTime + dt). dampTime <= 0 sets it at once;
    // dt <= 0 leaves it (time stands still).
    void setFloat(Name name, float value, float dampTime, float deltaTime);
    float getFloat(Name name) const;
    void setInteger(Name name, int value);
    int getInteger(Name name) const;
    void setBool(Name name, bool value);
    bool getBool(Name name) const;
    void setTrigger(Name name);
    void resetTrigger(Name name);
    bool hasParameter(Name name) const { return params_.count(name) != 0; }

    // --- Layers ---
    int layerCount() const { return static_cast<int>(layers_.size()); }
    // 0 for a layer that does not exist.
    float getLayerWeight(int layer) const;
    // Clamped to [0, 1]; layer 0 stays at 1; a missing layer is reported once.
    void setLayerWeight(int layer, float weight);
    // -1 when no layer has that name.
    int getLayerIndex(std::string_view name) const;
    std::string getLayerName(int layer) const;

    // --- States ---
    // Switches at once; layer -1 means the first layer that has the state. An unknown state is
    // reported once.
    void play(std::string_view state, int layer = -1, float normalizedTime = 0);
    void crossFade(std::string_view state, float /*transitionSeconds*/, int layer = -1) { play(state, layer); }
    // An empty info (no name) for a layer without states or out of range.
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer) const;

    // --- Root motion of the last advance ---
    Vec3 deltaPosition() const { return deltaPosition_; }
    Quat deltaRotation() const { return deltaRotation_; }
    // deltaPosition divided by its frame time.
    Vec3 velocity() const { return velocity_; }

    // --- Humanoid IK goals (world space) ---
    void setIKPosition(AvatarIKGoal goal, const Vec3& p);
    void setIKRotation(AvatarIKGoal goal, const Quat& q);
    void setIKPositionWeight(AvatarIKGoal goal, float w);
    void setIKRotationWeight(AvatarIKGoal goal, float w);
    Vec3 getIKPosition(AvatarIKGoal goal) const { return goalOf(goal).position; }
    Quat getIKRotation(AvatarIKGoal goal) const { return goalOf(goal).rotation; }
    float getIKPositionWeight(AvatarIKGoal goal) const { return goalOf(goal).positionWeight; }
    float getIKRotationWeight(AvatarIKGoal goal) const { return goalOf(goal).rotationWeight; }

    // The layer's transitions, as rules: at every step the first rule whose conditions all hold
    // picks the state, and with none holding the layer goes to `fallback` (set with the first
    // call; an empty fallback keeps the state). A state already playing is not restarted.
    void addStateRule(int layer, std::string state, std::vector<AnimatorCondition> when);
    void setFallbackState(int layer, std::string state);

    // One step of the animator (the frame loop calls it; tests may too).
    void advance(float deltaTime);

    void awake() override;

private:
    struct Param {
        AnimatorParameterType type;
        float f = 0;
        int i = 0;
        bool b = false;
        bool curve = false;
    };
    struct Layer {
        std::string name;
        float weight = 0;
        std::vector<AnimatorStateDef> states;
        int current = -1;
        float normalizedTime = 0;
        struct Rule {
            std::string state;
            std::vector<AnimatorCondition> when;
        };
        std::vector<Rule> rules;
        std::string fallback;
    };
    void applyRules();
    // Appends the events of `l`'s state passed while its time went from `before` to `after`.
    void passedEvents(const Layer& l, float before, float after, std::vector<Name>& out) const;
    struct Goal {
        Vec3 position{};
        Quat rotation{};
        float positionWeight = 0, rotationWeight = 0;
        Vec3 animatedLocal{};
        Ref<Transform> bone;
    };

    Param* writable(Name name, AnimatorParameterType type);
    const Param* readable(Name name, AnimatorParameterType type) const;
    float scaleOf(Name name) const;
    void reportOnce(const std::string& key, const std::string& text) const;
    Goal& goalOf(AvatarIKGoal g) { return goals_[static_cast<std::size_t>(g)]; }
    const Goal& goalOf(AvatarIKGoal g) const { return goals_[static_cast<std::size_t>(g)]; }
    void resetGoalsToPose();
    void placeBones();

    std::unordered_map<Name, Param> params_;
    std::vector<Layer> layers_;
    std::array<Goal, 4> goals_{};
    Vec3 deltaPosition_{}, velocity_{};
    Quat deltaRotation_{};
    mutable std::unordered_set<std::string> reported_;
};

} // namespace kv
