#pragma once
// Records every named message (and network message) it is sent, by name, with its argument.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Value.h"

namespace kv::test {

class MessageSpy : public Component {
public:
    struct Call {
        std::string name;
        Value arg;
    };
    // Lists `names` as operations taking any single argument (or none).
    explicit MessageSpy(std::vector<std::string> names) : names_(std::move(names)) { rebuild(); }

    const std::vector<Call>& calls() const { return calls_; }
    int count(const std::string& name) const;
    const OperationTable* operations() const override { return &table_; }
    void clear() { calls_.clear(); }

private:
    void rebuild();
    std::vector<std::string> names_;
    std::vector<Call> calls_;
    OperationTable table_;
};

// Records the lifecycle callbacks of one component into a shared journal, "name.callback".
class LifecycleProbe : public Component {
public:
    LifecycleProbe(std::string label, std::vector<std::string>& journal) : label_(std::move(label)), journal_(&journal) {}
    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void update() override { note("update"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onGUI() override { note("onGUI"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }
    void onPooled() override { note("onPooled"); }
    void onReuse() override { note("onReuse"); }

private:
    void note(const char* what) { journal_->push_back(label_ + "." + what); }
    std::string label_;
    std::vector<std::string>* journal_;
};

} // namespace kv::test
