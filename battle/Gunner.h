#pragma once
// The enemy gunners' permission to fire, as the battle flow switches it: the match start
// releases them, the game-over camera stops them. The gunners (ai/) implement this interface,
// so the battle flow reaches them without knowing their class.

namespace kv {

class Scene;

class Gunner {
public:
    virtual void setCanFire(bool on) = 0;

protected:
    ~Gunner() = default;
};

// Every gunner of the scene, on active and inactive objects alike (a gunner that starts later
// copies the flag from the match start itself).
void setGunnersCanFire(Scene& scene, bool on);

} // namespace kv
