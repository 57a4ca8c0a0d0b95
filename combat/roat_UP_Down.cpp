/*
 * Supplies the input axis name that tilts this TurretPart.
 */
#include "combat/roat_UP_Down.h"

#include "battle/names.h"

namespace kv {

const char* roat_UP_Down::lookAxis() const { return names::input::MouseYLower; }

} // namespace kv
