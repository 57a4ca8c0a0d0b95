#pragma once
// A list of handlers for one event of a platform service. A handler added with an owner is
// skipped once the owner has been removed, so a service reply that arrives after a scene change
// never reaches a destroyed component. Handlers added or removed during a delivery take effect
// from the next one.

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace kv {

template <class... A>
class ServiceEvent {
public:
    using Handler = std::function<void(A...)>;

    // Returns an id for remove.
    int add(Handler fn) { return add(nullptr, std::move(fn)); }
    int add(Component* owner, Handler fn) {
        int id = nextId_++;
        entries_.push_back({id, Ref<Component>(owner), owner != nullptr, std::move(fn)});
        return id;
    }
    void remove(int id) { std::erase_if(entries_, [id](const Entry& e) { return e.id == id; }); }
    void clear() { entries_.clear(); }
    std::size_t count() const { return entries_.size(); }

    void fire(A... args) const {
        std::vector<Entry> now = entries_;
        for (const Entry& e : now) {
            if (e.owned && !e.owner) continue;
            if (e.fn) e.fn(args...);
        }
    }

private:
    struct Entry {
        int id;
        Ref<Component> owner;
        bool owned;
        Handler fn;
    };
    std::vector<Entry> entries_;
    int nextId_ = 1;
};

} // namespace kv
