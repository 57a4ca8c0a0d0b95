/*
 * Sends each log line to every live LogCapture and then, unless echo is off, to stderr. Info,
 * warning, error and once all end in write, which works on one process-wide state: the echo flag,
 * the capture list and the keys already used. A capture registers its own address when constructed
 * and removes it when destroyed.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <unordered_set>

namespace kv {
namespace {

struct LogState {
    bool echo = true;
    std::vector<LogCapture*> captures;
    std::unordered_set<std::string> onceKeys;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    }
    return "";
}

} // namespace

void Log::info(std::string_view text) { write(LogLevel::Info, text); }
void Log::warning(std::string_view text) { write(LogLevel::Warning, text); }
void Log::error(std::string_view text) { write(LogLevel::Error, text); }

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    for (LogCapture* c : s.captures) c->lines_.push_back({level, std::string(text)});
    if (s.echo) {
        // The view need not be null-terminated, so its length is passed as the precision.
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    }
}

void Log::once(LogLevel level, std::string_view key, std::string_view text) {
    // emplace reports true only for a new key. The level is not part of it, so one key used at two
    // levels still writes once.
    if (state().onceKeys.emplace(key).second) write(level, text);
}

void Log::setEchoToStderr(bool echo) { state().echo = echo; }
bool Log::echoToStderr() { return state().echo; }

LogCapture::LogCapture() { state().captures.push_back(this); }

LogCapture::~LogCapture() {
    auto& caps = state().captures;
    for (auto it = caps.begin(); it != caps.end(); ++it) {
        if (*it == this) {
            caps.erase(it);
            break;
        }
    }
}

bool LogCapture::contains(std::string_view fragment) const { return count(fragment) > 0; }

int LogCapture::count(std::string_view fragment) const {
    int n = 0;
    for (const LogLine& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}

} // namespace kv
