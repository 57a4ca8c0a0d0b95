/*
 * Supplies the input axis name that turns this TurretPart sideways.
 */
#include "combat/roat_Left_Right.h"

#include "battle/names.h"

namespace kv {

const char* roat_Left_Right::lookAxis() const { return names::input::MouseXLower; }

} // namespace kv
