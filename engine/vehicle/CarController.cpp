#include "engine/vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/DeviceInput.h"
#include "engine/input/OnScreenInput.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/GroundMaterials.h"
#include "engine/vehicle/VehicleDashboard.h"

namespace kv {

namespace {

constexpr float kMsToKmh = 3.6f;
// Below this forward speed (m/s) the brake pedal backs the car up instead of braking.
constexpr float kReverseBelow = 1.0f;
// Without input a car slower than this (km/h) is held by its brakes.
constexpr float kHoldBelow = 2.0f;
// Overturned: the car's up axis this close to or below the horizon (70 degrees of tilt).
constexpr float kOverturnedUp = 0.342f;

float headingOf(const Transform& t) {
    Vec3 f = t.forward();
    Vec3 flat{f.x, 0, f.z};
    if (flat.sqrMagnitude() < 1e-4f) {
        // Standing on its nose or tail: the roof points the way the car faced.
        Vec3 u = t.up() * (f.y > 0 ? -1.0f : 1.0f);
        flat = {u.x, 0, u.z};
    }
    if (flat.sqrMagnitude() < 1e-8f) return 0;
    return std::atan2(flat.x, flat.z) * Mathf::Rad2Deg;
}

} // namespace

CarController::CarController() = default;
CarController::~CarController() = default;

Rigidbody* CarController::body() const { return body_.get(); }

bool CarController::readsPlayerInput() const {
    return canControl && !externalInput && VehicleSettings::controllerType() != CarControllerType::Custom;
}

void CarController::awake() {
    body_ = getComponent<Rigidbody>();
    if (wheels.empty())
        for (VehicleWheel* w : gameObject().getComponentsInChildren<VehicleWheel>(true)) wheels.emplace_back(w);
    if (centerOfMass && body_) body_->setCenterOfMass(*centerOfMass);
    if (runEngineAtStart) StartEngine();
}

void CarController::onEnable() { headingKnown_ = false; }

void CarController::onDisable() { park(); }

void CarController::StartEngine() {
    engineRunning_ = true;
    if (gear_ == 0) gear_ = 1;
}

void CarController::KillEngine() {
    engineRunning_ = false;
    gear_ = 0;
    rpm_ = 0;
    for (auto& r : wheels)
        if (VehicleWheel* w = r.get())
            if (WheelCollider* c = w->collider()) c->setMotorTorque(0);
}

// Nobody drives: no torque, the brakes hold the car.
void CarController::park() {
    throttleInput = brakeInput = handbrakeInput = 0;
    appliedBrake_ = 0;
    for (auto& r : wheels)
        if (VehicleWheel* w = r.get())
            if (WheelCollider* c = w->collider()) {
                c->setMotorTorque(0);
                c->setBrakeTorque(holdBrakeTorque);
            }
}

float CarController::speed() const {
    Rigidbody* rb = body_.get();
    return rb ? rb->velocity().magnitude() * kMsToKmh : 0.0f;
}

float CarController::dotProduct() const {
    Rigidbody* rb = body_.get();
    if (!rb) return 0;
    Vec3 v = rb->velocity();
    return v.sqrMagnitude() > 1e-6f ? Vec3::dot(transform().forward(), v.normalized()) : 0.0f;
}

void CarController::readPlayerInput() {
    float v = 0, h = 0;
    bool hand = false;
    switch (VehicleSettings::controllerType()) {
    case CarControllerType::Keyboard:
        v = DeviceInput::getAxis(ThrottleAxis);
        h = DeviceInput::getAxis(DeviceSteerAxis);
        hand = DeviceInput::getKey(KeyCode::Space);
        break;
    case CarControllerType::Mobile:
        v = OnScreenInput::getAxis(ThrottleAxis);
        h = OnScreenInput::getAxis(MobileSteerAxis);
        hand = OnScreenInput::getButton(MobileHandbrakeButton);
        break;
    case CarControllerType::Gamepad:
        v = DeviceInput::getAxis(ThrottleAxis);
        h = DeviceInput::getAxis(DeviceSteerAxis);
        hand = DeviceInput::getButton(GamepadHandbrakeButton);
        break;
    case CarControllerType::Custom:
        return;
    }
    if (!std::isfinite(v)) v = 0;
    if (!std::isfinite(h)) h = 0;
    throttleInput = Mathf::clamp(v, 0.0f, 1.0f);
    brakeInput = Mathf::clamp(-v, 0.0f, 1.0f);
    steerInput = Mathf::clamp(h, -1.0f, 1.0f);
    handbrakeInput = hand ? 1.0f : 0.0f;
}

void CarController::fixedUpdate() {
    if (readsPlayerInput()) readPlayerInput();
    drive();
}

void CarController::Move(float steering, float accel, float footbrake, float handbrake) {
    if (isActiveAndEnabled() && readsPlayerInput()) return;
    auto finite = [](float x) { return std::isfinite(x) ? x : 0.0f; };
    steerInput = Mathf::clamp(finite(steering), -1.0f, 1.0f);
    throttleInput = Mathf::clamp(finite(accel), 0.0f, 1.0f);
    brakeInput = -Mathf::clamp(finite(footbrake), -1.0f, 0.0f);
    handbrakeInput = Mathf::clamp(finite(handbrake), 0.0f, 1.0f);
    drive();
}

void CarController::drive() {
    const float speed = this->speed();
    Rigidbody* rb = body_.get();
    const float dt = Time::fixedDeltaTime();
    const BehaviorPreset& preset = VehicleSettings::currentPreset();
    auto clean = [](float x, float lo, float hi) { return std::isfinite(x) ? Mathf::clamp(x, lo, hi) : 0.0f; };
    const float throttle = clean(throttleInput, 0, 1);
    const float brake = clean(brakeInput, 0, 1);
    const float steer = clean(steerInput, -1, 1);
    const float hand = clean(handbrakeInput, 0, 1);

    const float forwardMs = rb ? Vec3::dot(rb->velocity(), transform().forward()) : 0.0f;
    const float forwardKmh = forwardMs * kMsToKmh;
    const float topSpeed = std::max(maxSpeed * preset.topSpeed, 1.0f);

    // Pedals: the brake pedal backs up once the car (nearly) stands, unless the throttle is down.
    const bool reversing = engineRunning_ && brake > 0 && throttle == 0 && forwardMs < kReverseBelow;
    float motor = 0, footBrake = 0;
    if (reversing) {
        float room = Mathf::clamp01((maxReverseSpeed + forwardKmh) / 5.0f); // fades out at the cap
        motor = -brake * maxEngineTorque * preset.torque * reverseTorque * room;
    } else {
        if (engineRunning_ && forwardKmh > -kReverseBelow * kMsToKmh) {
            float room = Mathf::clamp01((topSpeed - forwardKmh) / 5.0f);
            motor = throttle * maxEngineTorque * preset.torque * room;
        }
        footBrake = brake * maxBrakeTorque;
        // Throttle while rolling backwards brakes first.
        if (throttle > 0 && forwardMs < -kReverseBelow) footBrake = std::max(footBrake, throttle * maxBrakeTorque);
    }
    appliedBrake_ = reversing ? 0.0f : brake;

    const bool idle = throttle == 0 && brake == 0 && hand == 0;
    const bool hold = idle && speed < kHoldBelow;
    // Gears and revolutions follow the road speed (for the dashboard and sounds).
    const int gears = std::max(gearCount, 1);
    const float perGear = topSpeed / static_cast<float>(gears);
    if (!engineRunning_) gear_ = 0;
    else if (reversing || forwardMs < -kReverseBelow) gear_ = -1;
    else gear_ = 1 + std::min(gears - 1, static_cast<int>(std::fabs(forwardKmh) / perGear));
    const float inGear = gear_ > 0 ? std::fabs(forwardKmh) - perGear * static_cast<float>(gear_ - 1) : std::fabs(forwardKmh);
    rpm_ = engineRunning_ ? idleRPM + (maxRPM - idleRPM) * Mathf::clamp01(inGear / perGear) : 0.0f;

    // Steering: less lock at speed, turned toward the input at steerSpeed.
    const float lock = Mathf::lerp(maxSteerAngle, highSpeedSteerAngle, speed / topSpeed) * preset.steerAngle;
    steerAngle_ = Mathf::moveTowards(steerAngle_, steer * lock, steerSpeed * dt);

    int powered = 0;
    for (auto& r : wheels)
        if (VehicleWheel* w = r.get(); w && w->power && w->collider()) ++powered;
    const float perWheelMotor = powered > 0 ? motor / static_cast<float>(powered) : 0.0f;

    for (auto& r : wheels) {
        VehicleWheel* w = r.get();
        WheelCollider* c = w ? w->collider() : nullptr;
        if (!c) continue;
        WheelHit hit;
        const bool grounded = c->getGroundHit(hit);
        const float ground = grounded && hit.collider ? GroundMaterials::grip(hit.collider->materialName()) : 1.0f;

        // Grip: the content's curves scaled by the preset and the ground; the handbrake loosens
        // the rear so the car can slide.
        WheelFrictionCurve fwd = w->baseForwardFriction();
        WheelFrictionCurve side = w->baseSidewaysFriction();
        fwd.stiffness *= preset.forwardGrip * ground;
        side.stiffness *= (w->steer ? preset.sidewaysGrip : preset.rearSidewaysGrip) * ground;
        if (w->handbrake && hand > 0) side.stiffness *= 1.0f - 0.5f * hand;
        c->setForwardFriction(fwd);
        c->setSidewaysFriction(side);

        float torque = w->power ? perWheelMotor : 0.0f;
        // Traction control: a driven wheel at the limit of its grip gets less torque.
        if (torque != 0 && grounded && preset.tractionControl > 0 && fwd.extremumSlip > 0) {
            float use = std::fabs(hit.forwardSlip) / fwd.extremumSlip;
            if (use > 0.9f) torque *= 1.0f - preset.tractionControl * Mathf::clamp01((use - 0.9f) * 5.0f);
        }
        c->setMotorTorque(torque);

        float b = footBrake;
        if (w->handbrake) b = std::max(b, hand * handbrakeTorque);
        if (hold) b = std::max(b, holdBrakeTorque);
        else if (idle && engineRunning_ && w->power) b = std::max(b, engineBrakeTorque);
        c->setBrakeTorque(b);
        if (w->steer) c->setSteerAngle(steerAngle_);
    }

    applyBodyForces(preset, forwardMs);
}

// Downforce, anti-roll bars and the steer helper act on the body once per physics step, however
// often Move is called in it.
void CarController::applyBodyForces(const BehaviorPreset& preset, float forwardMs) {
    Rigidbody* rb = body_.get();
    if (!rb || rb->isKinematic()) return;
    PhysicsWorld* pw = scene().findSystem<PhysicsWorld>();
    const std::uint64_t step = pw ? pw->stepCount() : 0;
    if (step == forcesStep_) return;
    forcesStep_ = step;
    Transform& t = transform();

    int grounded = 0, count = 0;
    for (auto& r : wheels)
        if (VehicleWheel* w = r.get(); w && w->collider()) {
            ++count;
            if (w->collider()->isGrounded()) ++grounded;
        }
    if (grounded == 0) {
        headingKnown_ = false;
        return;
    }

    const Vec3 v = rb->velocity();
    if (downforce > 0) rb->addForce(-t.up() * (downforce * v.magnitude()));

    // Anti-roll: each axle pair pushes its more compressed side down less than its other side.
    if (antiRoll > 0)
        for (std::size_t i = 0; i + 1 < wheels.size(); i += 2) {
            VehicleWheel* a = wheels[i].get();
            VehicleWheel* b = wheels[i + 1].get();
            WheelCollider* ca = a ? a->collider() : nullptr;
            WheelCollider* cb = b ? b->collider() : nullptr;
            if (!ca || !cb) continue;
            auto travel = [](WheelCollider& c, bool& on) {
                WheelHit h;
                on = c.getGroundHit(h);
                if (!on || c.suspensionDistance() <= 0) return 1.0f;
                const Transform& wt = c.transform();
                float d = Vec3::dot(wt.transformPoint(c.center()) - h.point, wt.up()) - c.radius();
                return Mathf::clamp01(d / c.suspensionDistance());
            };
            bool onA = false, onB = false;
            float ta = travel(*ca, onA), tb = travel(*cb, onB);
            float f = (ta - tb) * antiRoll;
            if (onA) rb->addForceAtPosition(ca->transform().up() * -f, ca->transform().position());
            if (onB) rb->addForceAtPosition(cb->transform().up() * f, cb->transform().position());
        }

    // Steer helper: turn the velocity with the body, so the car goes where it points. A jump of
    // ten degrees or more (the 0/360 wrap, a reset) is not a turn.
    const float heading = headingOf(t);
    if (headingKnown_ && grounded == count && preset.steerHelper > 0 && std::fabs(forwardMs) > 1.0f) {
        float turn = Mathf::deltaAngle(oldHeading_, heading);
        if (std::fabs(turn) < 10.0f) rb->setVelocity(Quat::angleAxis(turn * preset.steerHelper, Vec3::up()) * v);
    }
    oldHeading_ = heading;
    headingKnown_ = true;
}

void CarController::update() {
    const float dt = Time::deltaTime();
    const float speed = this->speed();
    if (speed < 5.0f) resetTime += dt;
    for (auto& r : wheels)
        if (VehicleWheel* w = r.get()) w->wheelAlign();

    Rigidbody* rb = body_.get();
    if (rb && !rb->isKinematic() && transform().up().y < kOverturnedUp && speed < 5.0f) {
        upsideDownTimer_ += dt;
        if (upsideDownTimer_ >= upsideDownResetTime) resetUpright({0, upsideDownLift, 0});
    } else {
        upsideDownTimer_ = 0;
    }
}

void CarController::resetUpright(const Vec3& lift) {
    Transform& t = transform();
    const float heading = headingOf(t);
    t.setPositionAndRotation(t.position() + lift, Quat::euler(0, heading, 0));
    if (Rigidbody* rb = body_.get()) {
        rb->setVelocity(Vec3{});
        rb->setAngularVelocity(Vec3{});
    }
    upsideDownTimer_ = 0;
    headingKnown_ = false;
}

void CarController::ResetCarButton() {
    Rigidbody* rb = body_.get();
    if (speed() >= 10.0f || (rb && rb->isKinematic())) return;
    auto isFree = [](const Ref<ResetCarTrigger>& r) { return r && !r->B_F_Reset_Car; };
    auto touches = [](const Ref<ResetCarTrigger>& r) { return r && r->B_F_Reset_Car; };
    const struct {
        bool applies;
        Vec3 move;
    } options[] = {
        {isFree(resetCarTriggerFront), {0, 3, 3}},
        {isFree(resetCarTriggerBack), {0, 3, -3}},
        {isFree(resetCarTriggerLeft), {3, 3, 0}},
        {isFree(resetCarTriggerRight), {-3, 3, 0}},
        {touches(resetCarTriggerFront) && touches(resetCarTriggerBack) && touches(resetCarTriggerLeft) &&
             touches(resetCarTriggerRight),
         {0, 3, 0}},
    };
    // The moves are in the car's own axes as it will stand (upright with its heading), so a car
    // that does not face +Z is pushed toward its own free side.
    const Quat heading = Quat::euler(0, headingOf(transform()), 0);
    for (const auto& o : options) {
        if (!(resetTime > 1.0f)) return;
        if (!o.applies) continue;
        resetUpright(heading * o.move);
        resetTime = 0;
    }
}

} // namespace kv
