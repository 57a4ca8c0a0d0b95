/*
 * Converts single values between the game's Value variant and the protocol's Arg variant, choosing
 * the conversion by the held type at compile time. Scalars, text, vectors and rotations are copied
 * component by component, while player and object references are reduced to bare numbers. The way
 * out needs only the object's own view component, but the way back needs the room client to look
 * that number up. isFinite is a separate check on an Arg, and neither conversion calls it.
 */
#include "engine/net/client/WireValues.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/net/client/RoomClient.h"

namespace kv {

net::Arg toArg(const Value& v) {
    return std::visit(
        [](const auto& x) -> net::Arg {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>) return net::Arg();
            else if constexpr (std::is_same_v<T, bool>) return net::Arg(x);
            else if constexpr (std::is_same_v<T, int>) return net::Arg(static_cast<std::int32_t>(x));
            else if constexpr (std::is_same_v<T, float>) return net::Arg(x);
            else if constexpr (std::is_same_v<T, std::string>) return net::Arg(x);
            else if constexpr (std::is_same_v<T, Vec3>) return net::Arg(net::Vec3f{x.x, x.y, x.z});
            else if constexpr (std::is_same_v<T, Quat>) return net::Arg(net::Quatf{x.x, x.y, x.z, x.w});
            else if constexpr (std::is_same_v<T, PlayerRef>) return net::Arg(net::ActorRef{x.actorNumber});
            else {
                // What remains here is the object reference, which may be empty, so each step down
                // to the view is null-checked.
                GameObject* o = x.get();
                NetworkView* v = o ? o->getComponent<NetworkView>() : nullptr;
                // View id 0 counts as no view, so such an object goes out as nil, just like one
                // without the component.
                if (!v || v->viewId == 0) return net::Arg();
                return net::Arg(net::ViewRef{v->viewId});
            }
        },
        v.storage());
}

Value toValue(const net::Arg& a, const RoomClient& client) {
    return std::visit(
        [&](const auto& x) -> Value {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, bool>) return Value(x);
            else if constexpr (std::is_same_v<T, std::int32_t>) return Value(static_cast<int>(x));
            else if constexpr (std::is_same_v<T, float>) return Value(x);
            else if constexpr (std::is_same_v<T, std::string>) return Value(x);
            else if constexpr (std::is_same_v<T, net::Vec3f>) return Value(Vec3{x.x, x.y, x.z});
            else if constexpr (std::is_same_v<T, net::Quatf>) return Value(Quat{x.x, x.y, x.z, x.w});
            else if constexpr (std::is_same_v<T, net::ActorRef>) return Value(PlayerRef{x.actor});
            else if constexpr (std::is_same_v<T, net::ViewRef>) {
                // The lookup happens at the moment of conversion, so the same id can give an
                // object now and an empty Value once its view is gone.
                NetworkView* v = client.findView(x.viewId);
                return v ? Value(&v->gameObject()) : Value();
            } else return Value();
        },
        a.storage());
}

bool isFinite(const net::Arg& a) {
    return std::visit(
        [](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            // NaN and both infinities fail, and one bad component is enough: a Vec3f of 0, NaN, 0
            // gives false.
            if constexpr (std::is_same_v<T, float>) return std::isfinite(x);
            else if constexpr (std::is_same_v<T, net::Vec3f>) return std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(x.z);
            else if constexpr (std::is_same_v<T, net::Quatf>)
                return std::isfinite(x.x) && std::isfinite(x.y) && std::isfinite(x.z) && std::isfinite(x.w);
            else return true;
        },
        a.storage());
}

} // namespace kv
