/*
 * Carries out one persistent call: resolves the target, looks the operation up in its table, picks
 * the arguments and invokes it. Failures return normally, so the event's remaining listeners still
 * run.
 */
#include "engine/ui/UiEvent.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kv {
namespace detail {

void invokePersistent(const PersistentCall& call, std::span<const Value> eventArgs) {
    Component* target = call.target.get();
    if (!target || call.operation.empty()) return;
    const OperationTable* ops = target->operations();
    const OperationTable::Entry* entry = ops ? ops->find(call.operation) : nullptr;
    const std::string where = "'" + call.operation.str() + "' on '" + target->gameObject().name() + "'";
    if (!entry) {
        Log::error("UI event: " + where + " is not an operation of its target; the call was dropped");
        return;
    }
    std::span<const Value> args = call.argument.isNone() ? eventArgs : std::span<const Value>(&call.argument, 1);
    // Drops a fixed argument too when the operation takes none.
    if (entry->arity == 0) args = {};
    // The size test comes first, so invoke is not reached with too few arguments.
    if (static_cast<int>(args.size()) < entry->arity || !entry->invoke(*target, args)) {
        Log::error("UI event: the argument does not fit " + where + "; the call was dropped");
    }
}

} // namespace detail
} // namespace kv
