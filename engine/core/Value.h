#pragma once
// The one argument of a named message, and each argument of a network message.

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/Handle.h"
#include "engine/core/Mathf.h"
#include "engine/core/Quat.h"
#include "engine/core/Vec3.h"

namespace kv {

class GameObject;

// A player of the room, by actor number (0 when offline or unknown).
struct PlayerRef {
    int actorNumber = 0;
    bool operator==(const PlayerRef&) const = default;
};

class Value {
public:
    using Storage = std::variant<std::monostate, bool, int, float, std::string, Vec3, Quat, PlayerRef, Ref<GameObject>>;

    Value() = default;
    Value(bool v) : v_(v) {}
    Value(int v) : v_(v) {}
    Value(float v) : v_(v) {}
    Value(double v) : v_(static_cast<float>(v)) {}
    Value(const char* v) : v_(std::string(v)) {}
    Value(std::string v) : v_(std::move(v)) {}
    Value(const Vec3& v) : v_(v) {}
    Value(const Quat& v) : v_(v) {}
    Value(PlayerRef v) : v_(v) {}
    Value(GameObject* v);
    Value(Ref<GameObject> v) : v_(std::move(v)) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(v_); }
    const Storage& storage() const { return v_; }
    template <class T>
    bool holds() const { return std::holds_alternative<T>(v_); }
    template <class T>
    const T* getIf() const { return std::get_if<T>(&v_); }

    // Converts to a receiver's parameter type. Numbers convert both ways (float to int
    // truncates toward zero and saturates, NaN gives 0); everything else must match.
    template <class T>
    std::optional<T> as() const;

private:
    Storage v_;
};

template <class T>
std::optional<T> Value::as() const {
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, int>) {
        if (auto p = getIf<int>()) return *p;
        if (auto p = getIf<float>()) return Mathf::toIntSaturating(*p);
        if (auto p = getIf<bool>()) return *p ? 1 : 0;
        return std::nullopt;
    } else if constexpr (std::is_same_v<U, float>) {
        if (auto p = getIf<float>()) return *p;
        if (auto p = getIf<int>()) return static_cast<float>(*p);
        return std::nullopt;
    } else if constexpr (std::is_same_v<U, bool>) {
        if (auto p = getIf<bool>()) return *p;
        if (auto p = getIf<int>()) return *p != 0;
        return std::nullopt;
    } else if constexpr (std::is_same_v<U, std::uint8_t>) {
        auto i = as<int>();
        if (!i || *i < 0 || *i > 255) return std::nullopt;
        return static_cast<std::uint8_t>(*i);
    } else if constexpr (std::is_same_v<U, GameObject*>) {
        if (auto p = getIf<Ref<GameObject>>()) return p->get();
        return std::nullopt;
    } else {
        if (auto p = getIf<U>()) return *p;
        return std::nullopt;
    }
}

} // namespace kv
