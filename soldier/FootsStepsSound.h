#pragma once
// A trigger volume on one of the soldier's feet: when it meets the ground while the soldier
// moves, a step sounds by what it met, grass ("Ground") or a building ("Building_collidor").
// Movement in any direction counts: more than 0.2 m/s along x or z.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class AudioSource;
class Rigidbody;

class FootsStepsSound : public Component {
public:
    std::vector<std::string> StepAudiosBuildings;
    std::vector<std::string> StepAudiosGrass;
    std::vector<std::string> StepAudiosRoad; // not played
    Ref<AudioSource> audioSource;
    Ref<Rigidbody> MyRigidbody;
    bool RightFoot = false;
    bool LeftFoot = false;

    void onTriggerEnter(Collider& other) override;

private:
    void step(const char* foot, const Collider& other);
};

} // namespace kv
