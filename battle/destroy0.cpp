/*
 * Answers the "destroy" message by removing the object that carries the component.
 */
#include "battle/destroy0.h"

#include "engine/core/World.h"

namespace kv {

void destroy0::describe(Operations<destroy0>& ops) { ops.message("destroy", &destroy0::destroy); }

// Qualified with kv::, because the plain name would find this member instead of the free function.
void destroy0::destroy() { kv::destroy(&gameObject()); }

} // namespace kv
