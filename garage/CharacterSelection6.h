#pragma once
// The vehicle page that shows the chosen vehicle as a model at a spawn point: each button
// clears the other vehicles' models and spawns its own unless it is already there, and stores
// the choice under "CharacterSelected" at once.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

struct Template;
class Transform;

class CharacterSelection6 : public Component {
    KV_OPERATIONS(CharacterSelection6)
public:
    std::vector<const Template*> characterList; // the vehicle models, in button order
    int index = 0;
    Ref<Transform> spawnPoint;

    void start() override;
    // Button k (1 to 10) with the label it passes.
    void choose(int k, const std::string& skinIndex);
    void ConfirmButton();

private:
    template <int K> void chooseOp(std::string label) { choose(K, label); }
    void spawn(int i);
};

} // namespace kv
