#pragma once
// The value of a network-message argument or of a room/player property.

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kv::net {

struct Vec3f {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3f&) const = default;
};

// Raw quaternion components, x, y, z, w.
struct Quatf {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quatf&) const = default;
};

// A player of the room, by actor number.
struct ActorRef {
    std::int32_t actor = 0;
    bool operator==(const ActorRef&) const = default;
};

// A networked view, by view id.
struct ViewRef {
    std::int32_t viewId = 0;
    bool operator==(const ViewRef&) const = default;
};

using Bytes = std::vector<std::uint8_t>;

class Arg {
public:
    enum class Type : std::uint8_t { Nil, Bool, Int, Float, String, Vec3, Quat, Actor, View, Bytes, Array };
    using Array = std::vector<Arg>;
    using Storage = std::variant<std::monostate, bool, std::int32_t, float, std::string, Vec3f, Quatf,
                                 ActorRef, ViewRef, Bytes, Array>;

    Arg() = default;
    Arg(bool v) : v_(v) {}
    Arg(std::int32_t v) : v_(v) {}
    Arg(float v) : v_(v) {}
    Arg(double v) : v_(static_cast<float>(v)) {}
    Arg(const char* v) : v_(std::string(v)) {}
    Arg(std::string v) : v_(std::move(v)) {}
    Arg(Vec3f v) : v_(v) {}
    Arg(Quatf v) : v_(v) {}
    Arg(ActorRef v) : v_(v) {}
    Arg(ViewRef v) : v_(v) {}
    Arg(Bytes v) : v_(std::move(v)) {}
    Arg(Array v) : v_(std::move(v)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNil() const { return v_.index() == 0; }
    const Storage& storage() const { return v_; }
    Storage& storage() { return v_; }
    template <class T>
    const T* get() const { return std::get_if<T>(&v_); }

    bool operator==(const Arg& o) const { return v_ == o.v_; }

private:
    Storage v_;
};

using ArgList = std::vector<Arg>;

// Properties keep the order they were written in; a nil value in a write removes the key.
using PropList = std::vector<std::pair<std::string, Arg>>;

// The value under `key`, or nullptr.
const Arg* findProp(const PropList& props, const std::string& key);
// Writes `value` under `key` (nil removes it); returns true when something changed.
bool putProp(PropList& props, const std::string& key, const Arg& value);

// Short readable form for logs and test messages (strings quoted, bytes as a count).
std::string describe(const Arg& a);

} // namespace kv::net
