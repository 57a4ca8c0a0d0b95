/*
 * Decides what a broken contract does: print and abort while the process-wide fatal flag is on,
 * otherwise log an error and return false to the caller.
 */
#include "engine/core/Check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/Log.h"

namespace kv::check {

namespace {
bool fromStart() {
#ifdef KV_CHECKS_FATAL
    return true;
#else
    const char* env = std::getenv("KORVANE_FATAL_CHECKS");
    return env && std::strcmp(env, "1") == 0;
#endif
}

bool& fatalFlag() {
    // Evaluated at the first use, so a later change of the environment has no effect; setFatal
    // still overrides it.
    static bool on = fromStart();
    return on;
}
} // namespace

bool fatal() { return fatalFlag(); }
void setFatal(bool on) { fatalFlag() = on; }

bool failed(const char* condition, const char* message, const char* file, int line) {
    const std::string where = std::string(file) + ":" + std::to_string(line);
    const std::string text = "contract broken at " + where + ": " + message + " (" + condition + ")";
    if (fatal()) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        std::abort();
    }
    // The file and line form the key, so each place reports separately.
    Log::once(LogLevel::Error, "check:" + where, text);
    return false;
}

} // namespace kv::check
