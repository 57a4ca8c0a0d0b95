#pragma once
// Contract checks: KV_CHECK(condition, message) states what the program itself guarantees at
// that point, never what a user, a file or a peer may get wrong (bad input keeps its one clear
// error line). A broken contract is a fault of the program, so it must not hide:
// - in the sanitizer build, and in every test run by ctest (which sets KORVANE_FATAL_CHECKS=1),
//   it prints the message with the place and aborts;
// - in a release game it writes one error line per place and the code after it goes on
//   covering the fault as well as it can.
// KV_CHECK yields the condition, so a caller can write `if (!KV_CHECK(p, "...")) return;`.

namespace kv {

namespace check {
// Whether a broken contract aborts. Set from the build and the environment at start; a test
// of the release behaviour switches it off for its own scope (FatalChecks).
bool fatal();
void setFatal(bool on);

// Switches fatal checks on or off while it lives.
class FatalChecks {
public:
    explicit FatalChecks(bool on) : previous_(fatal()) { setFatal(on); }
    ~FatalChecks() { setFatal(previous_); }
    FatalChecks(const FatalChecks&) = delete;
    FatalChecks& operator=(const FatalChecks&) = delete;

private:
    bool previous_;
};

bool failed(const char* condition, const char* message, const char* file, int line);
} // namespace check

} // namespace kv

#define KV_CHECK(condition, message) \
    (static_cast<bool>(condition) ? true : ::kv::check::failed(#condition, message, __FILE__, __LINE__))
