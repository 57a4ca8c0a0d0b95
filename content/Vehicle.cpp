#include "content/Registration.h"
#include "content/VehicleContent.h"

namespace kv::content {

void registerVehicleContent() { vehicles::registerVehicleTemplates(); }

} // namespace kv::content
