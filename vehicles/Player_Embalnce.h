#pragma once
// An ambulance's stretcher. The soldier this client controls walks into the stretcher's volume
// and the interface offers "HelalSet"; the button lays the soldier on the stretcher (fixed to
// the vehicle, lying, weapons hidden and holstered, the view inside the vehicle), and the button
// again stands it up beside the vehicle at PlayerPosition. Lying down is refused while the
// soldier sits in any other seat. Standing up clears the lying flags ("inju-down", and "inju"
// too from 21 hit points on), so the seats take the soldier again.
//
// Online the owner announces "enterer" / "exittt" (the soldier's view id) through the
// stretcher's view; every other client lays its copy of that soldier on its copy of the
// stretcher, or takes it off. Each is accepted only from the soldier's owner and repeating one
// changes nothing.
//
// A bed (`SrairCode` beside this component) lays the soldier down as soon as it walks in; the
// button of this stretcher stands it up again.

#include <vector>

#include "engine/core/Handle.h"
#include "vehicles/SeatWiring.h"
#include "vehicles/SoldierSeat.h"

namespace kv {

class AmmoPickUp;
class Rnder_weapon;
class Updat_Player_Embalnce;
class weaponPick;

class Player_Embalnce : public SoldierSeat, public SeatWiring {
    KV_OPERATIONS(Player_Embalnce)
public:
    Ref<Transform> Car;
    Ref<Transform> Car_helalSleep;
    Ref<GameObject> Car_Game;
    Ref<GameObject> EquipG;
    Ref<Transform> back;
    Ref<GameObject> canves;
    Ref<GameObject> Player_Srair;
    Ref<Transform> car_srair_position;
    Ref<Updat_Player_Embalnce> _Updat_Player_Embalnce;

    void awake() override;

    // Every frame from Updat_Player_Embalnce while the soldier is in the volume.
    void Enter();
    // Network messages (int: the soldier's view id): another player's soldier lies down on this
    // stretcher, or gets up from it.
    void enterer(int soldierView);
    void exittt(int soldierView);

    // A bed lays the soldier down the moment it walks in, in the injured lying pose. Offline
    // the soldier keeps its own camera. False when it is not the soldier in this volume, the
    // stretcher is taken or the soldier sits elsewhere.
    bool layDownOnBed(GameObject& soldier);

protected:
    void soldierEntered(GameObject& soldier) override;
    void soldierLeft(GameObject* soldier) override;
    void forceLeave() override;
    std::vector<NetworkView*> followerViews() override { return {}; }
    Transform* seatAnchor() const override { return Car.get(); }
    Rigidbody* seatBody() const override { return RB.get(); }
    const char* takenMessage() const override;
    const char* leftMessage() const override;
    void copyAttached(GameObject& soldier) override;
    void copyDetaching(GameObject& soldier) override;

private:
    void take(bool bed);
    void leave();
    void lie(Animator* a, bool on, bool bed);
    bool bed() const;
};

} // namespace kv
