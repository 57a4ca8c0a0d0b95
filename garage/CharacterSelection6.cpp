/*
 * Shows one chosen vehicle model at a time and remembers the choice. Start removes the objects
 * with garage vehicle tags and spawns the stored choice; choose removes those of other vehicles
 * and spawns its own only if no object with its tag is found. No pointer to the spawned model is
 * kept, so the tags in the scene are the only record of what is shown. Each model therefore has to
 * carry the tag listed for its button.
 */
#include "garage/CharacterSelection6.h"

#include <array>

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/settings/Settings.h"

namespace kv {

namespace {
constexpr std::array<const char*, 10> kButtons{"one", "two", "three", "four", "five",
                                               "six", "seven", "eight", "nine", "ten"};
// The vehicle each button keeps; nine and ten both keep the Modara.
constexpr std::array<const char*, 10> kKeptTag{"KVC", "Mitshi", "Tundra", "Cruiser97", "Toyota27",
                                               "Toyota16", "TF", "Serlion", "Modara", "Modara"};
} // namespace

void CharacterSelection6::describe(Operations<CharacterSelection6>& ops) {
    using C = CharacterSelection6;
    // The position in kButtons gives the button number: "one" at position 0 calls choose with 1.
    [&]<int... K>(std::integer_sequence<int, K...>) {
        (ops.message(kButtons[K], &C::chooseOp<K + 1>), ...);
    }(std::make_integer_sequence<int, 10>{});
    ops.message("ConfirmButton", &C::ConfirmButton);
}

void CharacterSelection6::spawn(int i) {
    if (i < 0 || i >= static_cast<int>(characterList.size()) || !characterList[static_cast<std::size_t>(i)]) {
        Log::oncePerScene(LogLevel::Warning, "CharacterSelection6-index",
                          "the vehicle " + std::to_string(i) + " is not on this page; nothing is spawned");
        return;
    }
    // Without a spawn point the model appears at this component's own position and rotation.
    const Transform* at = spawnPoint.get();
    scene().instantiate(*characterList[static_cast<std::size_t>(i)], at ? at->position() : transform().position(),
                        at ? at->rotation() : transform().rotation());
}

void CharacterSelection6::start() {
    index = Settings::getInt(names::key::CharacterSelected.name);
    for (const char* tag : names::tag::garageVehicles)
        for (GameObject* o : scene().findAllWithTag(tag)) scene().destroy(o);
    spawn(index);
}

void CharacterSelection6::choose(int k, const std::string& skinIndex) {
    if (k < 1 || k > 10) return;
    Settings::setString(names::key::Playerskins.name, skinIndex);
    // Held as a string_view so that the comparison below is by characters; two plain pointers
    // would be compared by address.
    const std::string_view kept = kKeptTag[static_cast<std::size_t>(k - 1)];
    for (const char* tag : names::tag::garageVehicles)
        if (tag != kept)
            for (GameObject* o : scene().findAllWithTag(tag)) scene().destroy(o);
    const int count = static_cast<int>(characterList.size());
    // A button one past the end wraps to the first vehicle: with nine models, button 10 gives
    // index 0. With eight it gives 9, which spawn refuses with a warning.
    index = count == k - 1 ? 0 : k - 1;
    // Pressing the same button again keeps the model already there. Buttons nine and ten share a
    // tag, so going from one to the other changes the index but spawns nothing.
    if (scene().findWithTag(kept)) Log::info("alredy find");
    else spawn(index);
    Settings::setInt(names::key::CharacterSelected.name, index);
}

void CharacterSelection6::ConfirmButton() { Settings::setInt(names::key::CharacterSelected.name, index); }

} // namespace kv
