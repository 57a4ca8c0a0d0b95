/*
 * Looks up objects by tag and stores the find in modara3, repeatedly in Gun_Button and once in
 * KVGUNAVTEV.
 */
#include "combat/Gun_Button.h"

#include "battle/names.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace kv {

namespace {
constexpr const char* kKVC = "KVC";
}

void Gun_Button::check() {
    GameObject* found = findWithTag(kKVC);
    // A reference already held is kept, even if the lookup returns another object.
    if (!modara3) modara3 = found;
    if (found) Log::info(kFound);
}

void KVGUNAVTEV::start() {
    GameObject* found = findWithTag(names::tag::Gun);
    if (!modara3) modara3 = found;
    if (!found) return;
    Log::info(Gun_Button::kFound);
    if (GameObject* s = sr.get()) s->setActive(false);
}

} // namespace kv
