/*
 * Forwards pickup registration to the pickups namespace, adding nothing of its own.
 */
#include "content/PickupContent.h"
#include "content/Registration.h"

namespace kv::content {

void registerPickupContent() { pickups::registerPickupTemplates(); }

} // namespace kv::content
