#pragma once
// A passenger seat: the "EnterCar" button seats the soldier this client controls with the
// "seat" animation and the vehicle's inside camera, and the button again puts it back on foot
// at PlayerPosition. It does not touch the vehicle's controller, camera, lights, horn or
// windows. Refused while the soldier sits in any other seat and while it is injured.

#include <vector>

#include "engine/core/Handle.h"
#include "vehicles/SeatWiring.h"
#include "vehicles/SoldierSeat.h"

namespace kv {

class AmmoPickUp;
class Rnder_weapon;
class Update_Player_car1;
class weaponPick;

class player_car1 : public SoldierSeat, public SeatWiring {
    KV_OPERATIONS(player_car1)
public:
    Ref<Transform> Car;
    Ref<GameObject> Car_Game;
    bool OnTheCarWeapon = false;
    Ref<Update_Player_car1> _Update_Player_car1;

    void awake() override;

    // Every frame from Update_Player_car1 while the soldier is in the volume.
    void Enter();
    void enterer();
    void exittt();

protected:
    void soldierEntered(GameObject& soldier) override;
    void soldierLeft(GameObject* soldier) override;
    void forceLeave() override;
    std::vector<NetworkView*> followerViews() override { return {}; }
    Transform* seatAnchor() const override { return Car.get(); }
    Rigidbody* seatBody() const override { return RB.get(); }

private:
    void take();
    void leave();
};

} // namespace kv
