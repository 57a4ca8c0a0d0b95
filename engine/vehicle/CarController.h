#pragma once
// The drivable car: engine, gears, brakes and steering on four (or more) WheelColliders, on the
// object of the car's Rigidbody. Each physics step it takes the player's input (from the class-
// wide controller type, unless code drives it) and turns it into wheel torques and steer angles,
// scaled by the class-wide driving-behaviour preset. It also puts an overturned car back on its
// wheels after a while, and offers the reset button that reads the car's four side volumes.
//
// Inputs: throttleInput and brakeInput 0..1, steerInput -1..1 (positive right), handbrakeInput
// 0..1. Braking while (nearly) standing still drives backwards. Move() is the four-number drive
// call that code uses when the controller does not read the player's input.

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/vehicle/ResetCarTrigger.h"
#include "engine/vehicle/VehicleSettings.h"
#include "engine/vehicle/VehicleWheel.h"

namespace kv {

class Rigidbody;
class VehicleDashboard;

class CarController : public Component {
public:
    // Input names for each controller type.
    static constexpr const char* ThrottleAxis = "Vertical";     // device and on-screen
    static constexpr const char* DeviceSteerAxis = "Horizontal";
    static constexpr const char* MobileSteerAxis = "Horizantal";
    static constexpr const char* MobileHandbrakeButton = "handbrake";
    static constexpr const char* GamepadHandbrakeButton = "Handbrake";

    CarController();
    ~CarController() override;

    // Wheels, in axle pairs (front left, front right, rear left, rear right, ...). Empty at
    // awake: every VehicleWheel below this object, in hierarchy order.
    std::vector<Ref<VehicleWheel>> wheels;

    // Engine and brakes.
    float maxEngineTorque = 2000.0f;  // N*m over all driven wheels
    float maxSpeed = 160.0f;          // km/h
    float maxReverseSpeed = 30.0f;    // km/h
    float reverseTorque = 0.5f;       // share of the engine torque when backing up
    float maxBrakeTorque = 3000.0f;   // N*m per wheel
    float handbrakeTorque = 5000.0f;  // N*m per handbrake wheel
    float holdBrakeTorque = 2000.0f;  // N*m per wheel that keeps a car without input at rest
    float engineBrakeTorque = 120.0f; // N*m per driven wheel while coasting
    int gearCount = 5;
    float idleRPM = 800.0f;
    float maxRPM = 6500.0f;
    bool runEngineAtStart = false;

    // Steering and handling.
    float maxSteerAngle = 35.0f;       // degrees at standstill
    float highSpeedSteerAngle = 12.0f; // degrees at top speed
    float steerSpeed = 160.0f;         // degrees per second the wheels turn toward the input
    float downforce = 30.0f;           // newtons per m/s of speed
    float antiRoll = 6000.0f;          // newtons at full travel difference on an axle
    std::optional<Vec3> centerOfMass;  // local; set on the body at awake

    // Overturned: tilted past 70 degrees and slower than 5 km/h for this long.
    float upsideDownResetTime = 3.0f;
    float upsideDownLift = 1.5f; // metres

    // Where the inputs come from. canControl false or externalInput true: the player's input is
    // not read (code sets the inputs, or calls Move).
    bool canControl = true;
    bool externalInput = false;

    float throttleInput = 0;
    float brakeInput = 0;
    float steerInput = 0;
    float handbrakeInput = 0;

    // km/h, from the body's velocity (also while the controller is off).
    float speed() const;
    // Forward axis . direction of travel: 1 driving forward, -1 backing up, 0 at rest.
    float dotProduct() const;
    // Seconds the car has been slower than 5 km/h (frame time, while enabled); a reset clears it.
    float resetTime = 0;

    // The driver's seat sets these: the seated soldier, a driver sits, this client owns it.
    Ref<GameObject> player;
    bool pvGet = false;
    bool pvMine = false;
    Ref<VehicleDashboard> dashboard;

    // The side volumes ResetCarButton reads.
    Ref<ResetCarTrigger> resetCarTriggerFront;
    Ref<ResetCarTrigger> resetCarTriggerBack;
    Ref<ResetCarTrigger> resetCarTriggerRight;
    Ref<ResetCarTrigger> resetCarTriggerLeft;

    void StartEngine();
    void KillEngine();
    bool engineRunning() const { return engineRunning_; }
    int currentGear() const { return gear_; } // -1 reverse, 0 neutral, 1..gearCount
    float engineRPM() const { return rpm_; }

    // The brake input applied in the last drive step (0..1).
    float BrakeInput() const { return appliedBrake_; }
    // Drives one step with these inputs: steering -1..1, accel 0..1, footbrake -1..0 (negative
    // brakes, and backs up from standstill), handbrake 0..1. Ignored while the controller is
    // enabled and reads the player's input: the driver wins.
    void Move(float steering, float accel, float footbrake, float handbrake);

    // The reset button: lifts a slow car by 3 m toward a free side, upright with its heading.
    // Nothing at 10 km/h or more, for a kinematic body, or before resetTime passes 1 s.
    void ResetCarButton();
    // Puts the car upright with its heading, `lift` metres higher, at rest.
    void resetUpright(const Vec3& lift);

    bool readsPlayerInput() const;
    Rigidbody* body() const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void update() override;

private:
    void readPlayerInput();
    void drive();
    void applyBodyForces(const BehaviorPreset& preset, float forwardSpeed);
    void park();

    Ref<Rigidbody> body_;
    bool engineRunning_ = false;
    int gear_ = 0;
    float rpm_ = 0;
    float appliedBrake_ = 0;
    float steerAngle_ = 0;
    float upsideDownTimer_ = 0;
    float oldHeading_ = 0;
    bool headingKnown_ = false;
    std::uint64_t forcesStep_ = ~0ull; // physics step whose body forces were applied
};

} // namespace kv
