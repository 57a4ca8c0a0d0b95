#include "content/Registration.h"

namespace kv::content {

void registerCombatContent() {}

} // namespace kv::content
