/*
 * Registers the content's vehicle templates first, then the medical ones, in one call.
 */
#include "content/Registration.h"
#include "content/VehicleContent.h"
#include "content/MedicalContent.h"

namespace kv::content {

void registerVehicleContent() {
    vehicles::registerVehicleTemplates();
    medical::registerMedicalTemplates();
}

} // namespace kv::content
