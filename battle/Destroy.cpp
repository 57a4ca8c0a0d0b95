/*
 * Offers DestroyObject as a message that destroys the referenced object; an empty reference does
 * nothing.
 */
#include "battle/Destroy.h"

#include "engine/core/World.h"

namespace kv {

void Destroy::describe(Operations<Destroy>& ops) { ops.message("DestroyObject", &Destroy::DestroyObject); }

void Destroy::DestroyObject() {
    if (GameObject* o = objectToDestroy.get()) kv::destroy(o);
}

} // namespace kv
