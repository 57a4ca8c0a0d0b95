/*
 * Limits each request to the stock: 30 wanted from 12 yields 12.
 */
#include "combat/WeaponAmmoStore.h"

#include <algorithm>

namespace kv {

int WeaponAmmoStore::take(int wanted) {
    const int got = std::clamp(wanted, 0, std::max(AmmoGO, 0));
    AmmoGO -= got;
    return got;
}

} // namespace kv
