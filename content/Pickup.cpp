#include "content/Registration.h"

namespace kv::content {

void registerPickupContent() {}

} // namespace kv::content
