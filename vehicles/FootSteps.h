#pragma once
// Footsteps by the ground under the foot: a step (an event of the walk's animation) plays one
// clip chosen at random from the list of the terrain layer that dominates there, layer 0 stone,
// layer 1 mud, any other grass. Without a terrain, or with an empty list, a step is silent.
// `FootSteps1` is the same player whose event is called "Jump". Beside the terrain lookup it
// shares with the vehicles.

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

class AudioSource;
class TerrainDetector;

class FootSteps : public Component {
    KV_OPERATIONS(FootSteps)
public:
    FootSteps();
    ~FootSteps() override;

    std::vector<std::string> stoneClips;
    std::vector<std::string> mudClips;
    std::vector<std::string> grassClips;
    Ref<AudioSource> audioSource;
    std::unique_ptr<TerrainDetector> terrainDetector;

    void awake() override;
    void Step();

protected:
    void playStep();
};

class FootSteps1 : public FootSteps {
    KV_OPERATIONS(FootSteps1)
public:
    void Jump();
};

} // namespace kv
