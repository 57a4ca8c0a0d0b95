#pragma once
// The pointer cursor of the current world: lock mode and visibility.

namespace kv {

enum class CursorLockMode { None, Locked, Confined };

class Cursor {
public:
    static CursorLockMode lockState();
    static void setLockState(CursorLockMode mode);
    static bool visible();
    static void setVisible(bool visible);
};

} // namespace kv
