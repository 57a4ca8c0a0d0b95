#pragma once
// Physical keys and mouse buttons of the device.

#include <cstdint>
#include <string_view>

namespace kv {

enum class KeyCode : std::uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Space, Escape, Return, Tab, Backspace, Delete,
    LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
    UpArrow, DownArrow, LeftArrow, RightArrow,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Mouse0, Mouse1, Mouse2, Mouse3, Mouse4, Mouse5, Mouse6,
    Count
};

inline constexpr int keyCodeCount = static_cast<int>(KeyCode::Count);

// The key's name as written in scene content and bot scripts ("Space", "E", "Mouse0");
// "None" for out-of-range values.
std::string_view keyName(KeyCode k);
// KeyCode::None when the name is unknown.
KeyCode keyFromName(std::string_view name);

} // namespace kv
