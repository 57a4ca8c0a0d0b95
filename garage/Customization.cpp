#include "garage/Customization.h"

#include "battle/names.h"

namespace kv {

void Customization::describe(Operations<Customization>&) {}

// The same keys and defaults as the garage's own start, in the same order. Removal waits for
// the end of the frame, so an item an earlier group removed stays removed even when a later
// one shows it (face-covering headgear keeps the beard off).
void Customization::start() {
    if (int n = look::storedChoice(names::key::Face.name, 4, 1)) wearFace(n, Unworn::Remove);
    if (int n = look::storedChoice(names::key::Cap.name, 22, 22)) wearHeadgear(n, Unworn::Remove);
    if (int n = look::storedChoice(names::key::bread.name, 4, 4)) {
        if (n == 1) toggleBeardItem0(Unworn::Remove);
        else wearBeard(n, Unworn::Remove);
    }
    if (int n = look::storedChoice(names::key::SunG.name, 4, 4)) wearSunglasses(n, Unworn::Remove);
    if (int n = look::storedChoice(names::key::BodySkin.name, 5, 1)) wearBodySkin(n);
}

} // namespace kv
