#pragma once
// The parts of a truck that the driver works or sees besides driving: the side windows with
// their panes of glass and the window mover, the head, reversing and brake lights, the horn,
// the suspension keeper, and the cameras the driver cycles (with the chase rig and the look
// of the cab camera and of the gun camera). Vehicles.cpp builds the truck and calls these.

namespace kv {
class GameObject;
class player_car;
} // namespace kv

namespace kv::content::vehicles {

// What a truck's driver works besides driving, and how its horn is played.
struct DriverParts {
    float length;       // body length, metres
    bool rearWindows;   // windows 3 and 4 (a double cab) besides 1 and 2
    bool hornWhileHeld; // the horn sounds exactly while held (else every tap sounds at least briefly)
};

// Adds the windows, lights, horn, suspension keeper and camera cycle to `root` and wires them to
// the driver's seat. Needs the truck's body (child 0), lights (6), drive and inside cameras (4,
// 5) and the gunner's seat (for its camera); appends the chase rig as the truck's last child.
void addDriverParts(GameObject& root, player_car& seat, const DriverParts& parts);

} // namespace kv::content::vehicles
