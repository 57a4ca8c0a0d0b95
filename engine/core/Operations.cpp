/*
 * Keeps operation entries sorted by name id, so find and add share a binary search, and logs
 * exceptions that escape a coroutine.
 */
#include "engine/core/Operations.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace kv {

const OperationTable::Entry* OperationTable::find(Name n) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), n,
                               [](const Entry& e, Name key) { return e.name.id() < key.id(); });
    // lower_bound yields the first id not below the key, so equality still needs checking.
    if (it == entries_.end() || it->name != n) return nullptr;
    return &*it;
}

void OperationTable::add(Entry e) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), e.name,
                               [](const Entry& x, Name key) { return x.name.id() < key.id(); });
    if (it != entries_.end() && it->name == e.name) {
        // A subclass listing the same name replaces the inherited entry, as an override does.
        *it = std::move(e);
        return;
    }
    entries_.insert(it, std::move(e));
}

void Coroutine::promise_type::unhandled_exception() {
    try {
        // Rethrows the exception being handled to learn its type; it is then swallowed, so the
        // resumer never sees it.
        throw;
    } catch (const std::exception& ex) {
        Log::error(std::string("coroutine failed: ") + ex.what());
    } catch (...) {
        Log::error("coroutine failed");
    }
}

} // namespace kv
