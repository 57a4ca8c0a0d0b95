#pragma once
// Game code errors are logged and the frame goes on, as an engine does: every callback the
// engine makes into a component (lifecycle, frame, physics, messages) runs inside `guarded`,
// which turns an exception into one error line naming the callback and the object.

#include <exception>

namespace kv {

class Component;

namespace detail {
void logCallbackFailure(const char* what, const Component& c, const std::exception& ex);
}

template <class F>
void guarded(const char* what, const Component& c, F&& f) {
    try {
        f();
    } catch (const std::exception& ex) {
        detail::logCallbackFailure(what, c, ex);
    }
}

} // namespace kv
