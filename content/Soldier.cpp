#include "content/Registration.h"

namespace kv::content {

void registerSoldierContent() {}

} // namespace kv::content
