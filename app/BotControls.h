#pragma once
// The on-screen controls the bot plays with, by their input names (interned once).

#include "battle/names.h"
#include "engine/core/Name.h"

namespace kv::app::controls {

inline const Name Vertical{names::input::Vertical};     // the stick, forward and back
inline const Name Horizontal{names::input::Horizontal}; // the soldier's stick, sideways
inline const Name Steer{names::input::Horizantal};      // the truck's steering
inline const Name LookX{names::input::MouseXLower};     // the look pad: turns the soldier or the turret
inline const Name LookY{names::input::MouseYLower};     // the look pad: raises the aim
inline const Name Fire{names::input::Fire1};
inline const Name Reload{names::input::Reload};
inline const Name Jump{names::input::Jump};
inline const Name Sprint{names::input::shift};

} // namespace kv::app::controls
