/*
 * Binds the message name NextCamera to its handler; CameraSwitch_2 inherits the binding, while
 * each component keeps its own list and index.
 */
#include "vehicles/CameraSwitch_1.h"

#include "vehicles/CameraCycle.h"

namespace kv {

void CameraSwitch_1::describe(Operations<CameraSwitch_1>& ops) { ops.message("NextCamera", &CameraSwitch_1::NextCamera); }
void CameraSwitch_2::describe(Operations<CameraSwitch_2>& ops) { ops.inherit<CameraSwitch_1>(); }

void CameraSwitch_1::NextCamera() { vehicle_cameras::next(objects, m_CurrentActiveObject, *this); }

} // namespace kv
