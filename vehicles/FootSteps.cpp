/*
 * Plays a sound that depends on the ground when the Step or Jump message arrives, both through
 * playStep, using the source and detector that awake sets up.
 */
#include "vehicles/FootSteps.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "vehicles/TerrainDetector.h"

namespace kv {

void FootSteps::describe(Operations<FootSteps>& ops) { ops.message("Step", &FootSteps::Step); }
void FootSteps1::describe(Operations<FootSteps1>& ops) {
    ops.inherit<FootSteps>();
    ops.message("Jump", &FootSteps1::Jump);
}

// Constructor and destructor are defined here because the header only forward-declares
// TerrainDetector, and the unique_ptr needs the complete type to delete it.
FootSteps::FootSteps() = default;
FootSteps::~FootSteps() = default;

void FootSteps::awake() {
    // The soldier's own sound source, on this object or the one that carries it.
    AudioSource* source = getComponent<AudioSource>();
    // Climbs parent by parent and stops at the first source found, so the nearest one wins.
    for (Transform* t = transform().parent(); !source && t; t = t->parent()) source = t->gameObject().getComponent<AudioSource>();
    audioSource = source;
    terrainDetector = std::make_unique<TerrainDetector>();
}

void FootSteps::Step() { playStep(); }

void FootSteps1::Jump() { playStep(); }

void FootSteps::playStep() {
    AudioSource* source = audioSource.get();
    // Before awake, or without a source or terrain data, the step ends here and the terrain is not
    // looked up.
    if (!source || !terrainDetector || !terrainDetector->terrainData) return;
    const int layer = terrainDetector->GetActiveTerrainTextureIdx(transform().position());
    const std::vector<std::string>& clips = layer == 0 ? stoneClips : layer == 1 ? mudClips : grassClips;
    if (clips.empty()) return;
    source->playOneShot(clips[static_cast<std::size_t>(Random::range(0, static_cast<int>(clips.size())))]);
}

} // namespace kv
