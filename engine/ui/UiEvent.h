#pragma once
// The event of a widget (a click, a changed value). It has two kinds of listeners, called in
// this order:
//   - persistent listeners, as scene content binds them: a target component and the name of an
//     operation in its table, with an optional fixed argument (int, float, string or bool).
//     Without a fixed argument the event's own value is passed (or nothing, when the
//     operation takes no argument). An operation that is missing or whose argument does not
//     convert is reported in one log line and skipped; a removed target is skipped.
//   - C++ listeners added at run time.
// Listeners added or removed while the event runs take effect from the next invocation.

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Name.h"
#include "engine/core/Value.h"
#include "engine/core/Vec3.h"

namespace kv {

struct PersistentCall {
    Ref<Component> target;
    Name operation;
    Value argument; // none: pass the event's value
};

namespace detail {
void invokePersistent(const PersistentCall& call, std::span<const Value> eventArgs);
inline Value toEventValue(bool v) { return Value(v); }
inline Value toEventValue(int v) { return Value(v); }
inline Value toEventValue(float v) { return Value(v); }
inline Value toEventValue(const std::string& v) { return Value(v); }
inline Value toEventValue(Vec2 v) { return Value(Vec3(v.x, v.y, 0)); }
} // namespace detail

template <class... A>
class UiEvent {
public:
    using Listener = std::function<void(A...)>;

    // Returns an id for removeListener.
    int addListener(Listener fn) {
        int id = nextId_++;
        listeners_.emplace_back(id, std::move(fn));
        return id;
    }
    void removeListener(int id) { std::erase_if(listeners_, [id](const auto& l) { return l.first == id; }); }
    // Removes the run-time listeners; persistent ones stay, as content bound them.
    void removeAllListeners() { listeners_.clear(); }

    void addPersistentListener(Component& target, Name operation, Value fixedArgument = {}) {
        persistent_.push_back({Ref<Component>(&target), operation, std::move(fixedArgument)});
    }
    void removePersistentListeners() { persistent_.clear(); }
    std::size_t persistentListenerCount() const { return persistent_.size(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    void invoke(A... args) const {
        std::vector<PersistentCall> calls = persistent_;
        auto listeners = listeners_;
        if (!calls.empty()) {
            Value values[sizeof...(A) + 1] = {detail::toEventValue(args)...};
            for (const PersistentCall& c : calls) detail::invokePersistent(c, std::span<const Value>(values, sizeof...(A)));
        }
        for (auto& l : listeners)
            if (l.second) l.second(args...);
    }

private:
    std::vector<PersistentCall> persistent_;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

} // namespace kv
