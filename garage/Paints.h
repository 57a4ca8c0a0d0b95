#pragma once
// Which vehicle paints are free and which the shop sells.

namespace kv::garage {

// Paints 4 to 8 are bought in the shop; the others are free.
inline bool paintIsPaid(int paint) { return paint >= 4 && paint <= 8; }
// Whether the player may put paint `paint` on: a paid one only once its "carskin" flag is set.
bool paintOwned(int paint);

} // namespace kv::garage
