#pragma once
// The engine log. Every line the game writes goes through here, so tests can capture it
// (LogCapture) instead of silencing it.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void info(std::string_view text);
    static void warning(std::string_view text);
    static void error(std::string_view text);
    static void write(LogLevel level, std::string_view text);
    // Writes `text` only the first time `key` is seen in this process, for faults that
    // could otherwise repeat every frame (a bad remote call, a missing receiver).
    static void once(LogLevel level, std::string_view key, std::string_view text);
    // The same, once per loaded scene of the current world: for faults of scene data (an empty
    // spawn list, a missing template) that the next scene may not have.
    static void oncePerScene(LogLevel level, std::string_view key, std::string_view text);

    // Lines go to stderr unless muted; captures see them either way.
    static void setEchoToStderr(bool echo);
    static bool echoToStderr();
};

// Collects every line written while it lives. Captures nest; the innermost and all outer
// ones see the same lines.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;
    int count(std::string_view fragment) const;
    void clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<LogLine> lines_;
};

} // namespace kv
