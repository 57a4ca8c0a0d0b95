/*
 * Writes the error line for an exception caught from a component callback, naming the callback and
 * the object.
 */
#include "engine/core/Guarded.h"

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kv::detail {

void logCallbackFailure(const char* what, const Component& c, const std::exception& ex) {
    Log::error(std::string(what) + " of '" + c.gameObject().name() + "' failed: " + ex.what());
}

} // namespace kv::detail
