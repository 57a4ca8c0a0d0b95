#include "garage/Customization.h"

#include "battle/names.h"

namespace kv {

namespace {
constexpr int kBase = 32; // every group's choice is below this
}

void Customization::describe(Operations<Customization>& ops) {
    ops.network(names::net::SpawnRandomEnemy, &Customization::SpawnRandomEnemy);
}

int Customization::pack(int face, int cap, int beard, int sunglasses, int body) {
    return face + kBase * (cap + kBase * (beard + kBase * (sunglasses + kBase * body)));
}

// The same keys and defaults as the garage's own start.
void Customization::start() {
    choose(pack(look::storedChoice(names::key::Face.name, 4, 1), look::storedChoice(names::key::Cap.name, 22, 22),
                look::storedChoice(names::key::bread.name, 4, 4), look::storedChoice(names::key::SunG.name, 4, 4),
                look::storedChoice(names::key::BodySkin.name, 5, 1)));
}

// In the garage's order. Removal waits for the end of the frame, so an item an earlier group
// removed stays removed even when a later one shows it (face-covering headgear keeps the beard
// off).
void Customization::apply(int look) {
    if (look < 0) return;
    int group[5];
    for (int& g : group) {
        g = look % kBase;
        look /= kBase;
    }
    if (group[0]) wearFace(group[0], Unworn::Remove);
    if (group[1]) wearHeadgear(group[1], Unworn::Remove);
    if (group[2] == 1) toggleBeardItem0(Unworn::Remove);
    else if (group[2]) wearBeard(group[2], Unworn::Remove);
    if (group[3]) wearSunglasses(group[3], Unworn::Remove);
    if (group[4]) wearBodySkin(group[4]);
}

} // namespace kv
