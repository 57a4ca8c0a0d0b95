/*
 * Holds the process-wide end-of-frame hooks and runs them in the order they were added; ids count
 * up from 1 and are not reused.
 */
#include "engine/core/FrameHooks.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace kv {

namespace {
std::vector<std::pair<int, std::function<void()>>>& hooks() {
    static std::vector<std::pair<int, std::function<void()>>> h;
    return h;
}
} // namespace

int FrameHooks::addEndOfFrame(std::function<void()> fn) {
    static int next = 1;
    hooks().emplace_back(next, std::move(fn));
    return next++;
}
void FrameHooks::removeEndOfFrame(int id) {
    auto& h = hooks();
    h.erase(std::remove_if(h.begin(), h.end(), [id](auto& p) { return p.first == id; }), h.end());
}
void FrameHooks::runEndOfFrame() {
    // Runs over a copy, so a hook may add or remove hooks without upsetting the loop.
    auto copy = hooks();
    for (auto& [id, fn] : copy) fn();
}

} // namespace kv
