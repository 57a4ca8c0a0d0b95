#pragma once
// The driver's seat of a vehicle. The soldier this client controls walks into the seat volume
// and the interface offers "Drive"; the button seats the soldier at the wheel, switches on the
// vehicle's car controller, its camera, horn and window controls, turns its lights and puts the
// hands on the wheel; the button again puts the soldier back on foot at PlayerPosition, with the
// vehicle braked where it stands. The button is refused while the soldier sits in any other
// seat (checked at the press) and while it is injured. Whenever the seat empties, on any
// client, the vehicle's horn falls silent there; a player who joins while someone drives hears
// a horn the driver holds and sees the windows where the driver put them.

#include <vector>

#include "engine/core/Handle.h"
#include "vehicles/SeatWiring.h"
#include "vehicles/SoldierSeat.h"

namespace kv {

class AmmoPickUp;
class CarController;
class CarController1;
class Rig;
class RigBuilder;
class Rnder_weapon;
class TwoBoneIKConstraint;
class Update_Player_car;
class VehicleCamera;
class weaponPick;

class player_car : public SoldierSeat, public SeatWiring {
    KV_OPERATIONS(player_car)
public:
    Ref<Component> CarSkin;
    std::vector<Ref<Component>> Disabld;
    std::vector<Ref<GameObject>> gameoArray;
    Ref<VehicleCamera> driveCameraScript;
    Ref<GameObject> DriveCamera;
    Ref<Transform> Car;
    Ref<GameObject> Car_Game;
    Ref<Component> Car_Sound_horn;
    Ref<Component> _glassUpDown;
    bool OnTheCarWeapon = false;
    bool glassTD = false;
    bool glassFD = false;
    bool glassesMove = true;
    bool haveCarSkin = true;
    float DriveRAL = 0;
    std::vector<Ref<Transform>> lights_Y_180_Facing;
    std::vector<Ref<Transform>> lights_Y_0_Facing;
    Ref<CarController1> carcontroller;
    bool Ambluance = false;
    Ref<Update_Player_car> _Update_Player_car;
    Ref<TwoBoneIKConstraint> leftHandIk;
    Ref<TwoBoneIKConstraint> rightHandIK;
    Ref<Rig> rig;
    Ref<RigBuilder> rigBuilder;
    Ref<Transform> rightHandTarget;
    Ref<Transform> leftHandTarget;

    void awake() override;

    // Every frame from Update_Player_car while the soldier is in the volume.
    void Enter();
    void enterrr();
    void exittt();

    // The car controller on Car_Game.
    CarController* controller() const;

protected:
    void soldierEntered(GameObject& soldier) override;
    void soldierLeft(GameObject* soldier) override;
    void forceLeave() override;
    void copyLeft() override;
    void seatEmptied() override;
    void tellJoiner() override;
    std::vector<NetworkView*> followerViews() override;
    Transform* seatAnchor() const override { return Car.get(); }
    Rigidbody* seatBody() const override { return RB.get(); }

private:
    void take();
    void leave();
    void setHands(float weight);
};

} // namespace kv
