#pragma once
// The magazine arithmetic of every gun that reloads from a reserve (the player's weapons and
// the enemy gunners alike).

#include <algorithm>

namespace kv::combat {

// Fills `magazine` up to `capacity` from `reserve`. With more in the reserve than a magazine
// holds, a surplus above a full magazine goes back to the reserve; with too little, the magazine
// takes all there is (never below 0) and the reserve is empty. A full magazine with a small
// reserve is left as it is.
inline void reload(int& magazine, int& reserve, int capacity) {
    const int S = reserve, C = capacity, A = magazine;
    if (S > C) {
        reserve = S + A - C;
        magazine = C;
    } else if (A < C) {
        if (S + A >= C) {
            reserve = S + A - C;
            magazine = C;
        } else {
            magazine = std::max(0, S + A);
            reserve = 0;
        }
    }
}

} // namespace kv::combat
