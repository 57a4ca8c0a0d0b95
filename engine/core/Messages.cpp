#include "engine/core/Messages.h"

#include <algorithm>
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
    // Snapshot: components added by a receiver are not reached, and a receiver that changes
    // the object's components does not disturb this delivery (removals wait for the end of
    // the frame, so the pointers stay valid).
    const auto& cached = obj.messageReceivers(name);
    constexpr std::size_t kInline = 16;
    GameObject::Receiver inlineCopy[kInline];
    std::vector<GameObject::Receiver> heapCopy;
    const GameObject::Receiver* receivers = inlineCopy;
    const std::size_t n = cached.size();
    if (n <= kInline) {
        std::copy(cached.begin(), cached.end(), inlineCopy);
    } else {
        heapCopy = cached;
        receivers = heapCopy.data();
    }
    for (std::size_t i = 0; i < n; ++i) {
        // A receiver that deactivated the object (its own or an ancestor) ends the delivery
        // there: an inactive object receives no message.
        if (i > 0 && !obj.activeInHierarchy()) break;
        Component* c = receivers[i].component;
        const OperationTable::Entry* e = receivers[i].entry;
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
    // The chain is taken before delivery, so a receiver that re-parents does not change who
    // is reached; objects are freed only at the end of the frame.
    constexpr std::size_t kInline = 32;
    GameObject* inlineChain[kInline];
    std::vector<GameObject*> heapChain;
    std::size_t n = 0;
    for (Transform* t = &obj.transform(); t; t = t->parent()) {
        if (n < kInline) inlineChain[n] = &t->gameObject();
        else {
            if (heapChain.empty()) heapChain.assign(inlineChain, inlineChain + kInline);
            heapChain.push_back(&t->gameObject());
        }
        ++n;
    }
    GameObject** chain = heapChain.empty() ? inlineChain : heapChain.data();
    int ran = 0;
    for (std::size_t i = 0; i < n; ++i) ran += deliver(*chain[i], name, arg);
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
