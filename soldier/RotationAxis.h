#pragma once
// Which look axis a look component follows.

namespace kv {

enum class RotationAxis { Mouse_x = 1, Mouse_y = 2 };

} // namespace kv
