#include "engine/core/Messages.h"

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kv {

Value::Value(GameObject* v) : v_(Ref<GameObject>(v)) {}

namespace {

int deliver(GameObject& obj, Name name, const Value& arg) {
    if (!obj.activeInHierarchy()) return 0;
    std::span<const Value> args = arg.isNone() ? std::span<const Value>() : std::span<const Value>(&arg, 1);
    int ran = 0;
    // Components added by a receiver are not reached; removals wait for the end of the frame.
    const std::size_t n = obj.components().size();
    for (std::size_t i = 0; i < n && i < obj.components().size(); ++i) {
        Component* c = obj.components()[i].get();
        const OperationTable* ops = c->operations();
        if (!ops) continue;
        const OperationTable::Entry* e = ops->find(name);
        if (!e || !e->message) continue;
        bool ok = false;
        try {
            ok = e->invoke(*c, args);
        } catch (const std::exception& ex) {
            Log::error("message '" + name.str() + "' on '" + obj.name() + "' failed: " + ex.what());
            continue;
        }
        if (ok) ++ran;
        else
            Log::once(LogLevel::Warning, "msg-args:" + name.str(),
                      "message '" + name.str() + "' has an argument its receiver on '" + obj.name() + "' cannot take");
    }
    return ran;
}

void collect(GameObject& obj, std::vector<Ref<GameObject>>& out) {
    if (!obj.activeInHierarchy()) return;
    out.emplace_back(&obj);
    for (Transform* ch : obj.transform().children()) collect(ch->gameObject(), out);
}

} // namespace

int sendMessage(GameObject& obj, Name name, const Value& arg) { return deliver(obj, name, arg); }

int sendMessageUpwards(GameObject& obj, Name name, const Value& arg) {
    std::vector<Ref<GameObject>> chain;
    for (Transform* t = &obj.transform(); t; t = t->parent()) chain.emplace_back(&t->gameObject());
    int ran = 0;
    for (auto& r : chain)
        if (GameObject* o = r.get()) ran += deliver(*o, name, arg);
    return ran;
}

int broadcastMessage(GameObject& obj, Name name, const Value& arg) {
    std::vector<Ref<GameObject>> all;
    collect(obj, all);
    int ran = 0;
    for (auto& r : all)
        if (GameObject* o = r.get()) ran += deliver(*o, name, arg);
    return ran;
}

CallResult invokeNetwork(GameObject& obj, Name name, std::span<const Value> args) {
    bool found = false;
    int ran = 0;
    const std::size_t n = obj.components().size();
    for (std::size_t i = 0; i < n && i < obj.components().size(); ++i) {
        Component* c = obj.components()[i].get();
        const OperationTable* ops = c->operations();
        if (!ops) continue;
        const OperationTable::Entry* e = ops->find(name);
        if (!e || !e->network) continue;
        found = true;
        try {
            if (e->invoke(*c, args)) ++ran;
        } catch (const std::exception& ex) {
            Log::error("network message '" + name.str() + "' on '" + obj.name() + "' failed: " + ex.what());
        }
    }
    if (!found) return CallResult::NotFound;
    return ran > 0 ? CallResult::Done : CallResult::BadArguments;
}

} // namespace kv
