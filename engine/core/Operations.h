#pragma once
// Per-class tables of operations reachable by name: named messages (sendMessage) and network
// messages. A class lists its operations once, in a static describe():
//
//   class Health : public Component {
//       KV_OPERATIONS(Health)
//   public:
//       void ChangeHealth(float amount);
//       void Die();
//   };
//   void Health::describe(Operations<Health>& ops) {
//       ops.message("ChangeHealth", &Health::ChangeHealth);
//       ops.network("Die", &Health::Die);
//   }
//
// Dispatch looks the interned name up in a sorted table: no string compare per call.

#include <cstddef>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Name.h"
#include "engine/core/Value.h"

namespace kv {

class Component;

enum class CallResult { Done, NotFound, BadArguments };

class OperationTable {
public:
    struct Entry {
        using Thunk = bool (*)(Component&, std::span<const Value>, const Entry&);
        Name name;
        bool message = false; // reachable by named message and by startCoroutine(name)
        bool network = false; // reachable by network message
        int arity = 0;
        // The generated caller and the member function it calls (stored as bytes so a call
        // is one indirect jump, no std::function).
        Thunk thunk = nullptr;
        alignas(void*) unsigned char target[2 * sizeof(void*)]{};
        // Entries made at run time (test spies) call through this instead.
        std::function<bool(Component&, std::span<const Value>)> custom;

        // Converts `args` and calls; false when they do not convert.
        bool invoke(Component& c, std::span<const Value> args) const {
            return thunk ? thunk(c, args, *this) : (custom ? custom(c, args) : false);
        }
    };

    const Entry* find(Name n) const;
    const std::vector<Entry>& entries() const { return entries_; }
    void add(Entry e);

    template <class T>
    static const OperationTable& of();

private:
    std::vector<Entry> entries_; // sorted by name id
};

namespace detail {

template <class T>
using Decay = std::remove_cvref_t<T>;

template <class... A, std::size_t... I>
bool convertArgs(std::span<const Value> args, std::tuple<std::optional<Decay<A>>...>& out, std::index_sequence<I...>) {
    return ((std::get<I>(out) = args[I].template as<Decay<A>>(), std::get<I>(out).has_value()) && ...);
}

void startNamedCoroutine(Component& c, Coroutine co, Name name);

} // namespace detail

template <class T>
class Operations {
public:
    explicit Operations(OperationTable& table) : table_(table) {}

    // Reachable by named message (and, for coroutines, by starting one by name).
    template <class R, class... A>
    void message(const char* name, R (T::*fn)(A...)) { add(name, fn, true, false); }
    // Reachable by network message from any client of the room.
    template <class R, class... A>
    void network(const char* name, R (T::*fn)(A...)) { add(name, fn, false, true); }
    // Both.
    template <class R, class... A>
    void both(const char* name, R (T::*fn)(A...)) { add(name, fn, true, true); }

    // Lists a base class's operations too.
    template <class Base>
    void inherit() {
        Operations<Base> b(table_);
        Base::describe(b);
    }

private:
    template <class R, class... A>
    void add(const char* name, R (T::*fn)(A...), bool msg, bool net) {
        OperationTable::Entry e;
        e.name = Name(name);
        e.message = msg;
        e.network = net;
        e.arity = static_cast<int>(sizeof...(A));
        using Fn = R (T::*)(A...);
        static_assert(sizeof(Fn) <= sizeof(e.target), "member function pointer does not fit");
        std::memcpy(e.target, &fn, sizeof(Fn));
        e.thunk = [](Component& c, std::span<const Value> args, const OperationTable::Entry& entry) -> bool {
            Fn fn;
            std::memcpy(&fn, entry.target, sizeof(Fn));
            const Name n = entry.name;
            T& self = static_cast<T&>(c);
            if constexpr (sizeof...(A) == 0) {
                (void)args;
                if constexpr (std::is_same_v<R, Coroutine>) {
                    detail::startNamedCoroutine(c, (self.*fn)(), n);
                } else {
                    (self.*fn)();
                }
                return true;
            } else if constexpr (sizeof...(A) == 1 && !std::is_same_v<R, Coroutine>) {
                // The common case (one argument): no tuple of optionals.
                if (args.empty()) return false;
                using A0 = detail::Decay<std::tuple_element_t<0, std::tuple<A...>>>;
                std::optional<A0> a0 = args[0].template as<A0>();
                if (!a0) return false;
                (self.*fn)(*a0);
                return true;
            } else {
                if (args.size() < sizeof...(A)) return false;
                std::tuple<std::optional<detail::Decay<A>>...> conv;
                if (!detail::convertArgs<A...>(args, conv, std::index_sequence_for<A...>{})) return false;
                std::apply(
                    [&](auto&... o) {
                        if constexpr (std::is_same_v<R, Coroutine>) {
                            detail::startNamedCoroutine(c, (self.*fn)(*o...), n);
                        } else {
                            (self.*fn)(*o...);
                        }
                    },
                    conv);
                return true;
            }
        };
        table_.add(std::move(e));
    }

    OperationTable& table_;
};

template <class T>
const OperationTable& OperationTable::of() {
    static const OperationTable table = [] {
        OperationTable t;
        Operations<T> ops(t);
        T::describe(ops);
        return t;
    }();
    return table;
}

} // namespace kv

// Declares a component class's operation table; define `describe` in the .cpp.
#define KV_OPERATIONS(T)                                                                           \
public:                                                                                            \
    const ::kv::OperationTable* operations() const override { return &::kv::OperationTable::of<T>(); } \
    static void describe(::kv::Operations<T>& ops);                                                \
                                                                                                   \
private:
