/*
 * Builds an operation table at run time, one entry per listed name, whose handlers append to
 * calls_ for count() to search.
 */
#include "tests/support/MessageSpy.h"

namespace kv::test {

int MessageSpy::count(const std::string& name) const {
    int n = 0;
    for (const Call& c : calls_)
        if (c.name == name) ++n;
    return n;
}

void MessageSpy::rebuild() {
    for (const std::string& n : names_) {
        OperationTable::Entry e;
        e.name = Name(n);
        e.message = true;
        e.network = true;
        e.arity = 0;
        std::string copy = n;
        // The handler keeps its own copy of the name, and a message without arguments is recorded
        // with an empty Value.
        e.custom = [copy](Component& c, std::span<const Value> args) {
            auto& self = static_cast<MessageSpy&>(c);
            self.calls_.push_back({copy, args.empty() ? Value() : args[0]});
            return true;
        };
        table_.add(std::move(e));
    }
}

} // namespace kv::test
