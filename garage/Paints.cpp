/*
 * Answers paint ownership from settings: paint 5 needs "carskin5" stored as 1, while paint 2 skips
 * the lookup.
 */
#include "garage/Paints.h"

#include <string>

#include "engine/settings/Settings.h"

namespace kv::garage {

bool paintOwned(int paint) { return !paintIsPaid(paint) || Settings::getInt("carskin" + std::to_string(paint)) == 1; }

} // namespace kv::garage
