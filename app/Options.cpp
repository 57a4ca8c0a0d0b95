#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace kv::app {

namespace {

bool parseDouble(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

template <class T>
bool parseInt(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

} // namespace

std::optional<PlayOptions> parsePlayOptions(const std::vector<std::string>& args, std::string& error) {
    PlayOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--garage") {
            o.garage = true;
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!parseDouble(v, o.seconds) || o.seconds < 0 || o.seconds > 1e7) {
                error = "--seconds takes a number of seconds from 0 to 10000000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, o.fps) || o.fps < 1 || o.fps > 1000) {
                error = "--fps takes a whole number from 1 to 1000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, o.seed)) {
                error = "--seed takes a whole number from 0 to 18446744073709551615, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
            if (o.dataDir.empty()) {
                error = "--data-dir needs a folder";
                return std::nullopt;
            }
        } else if (a == "--trace") {
            if (!value(o.traceFile)) return std::nullopt;
            if (o.traceFile.empty()) {
                error = "--trace needs a file";
                return std::nullopt;
            }
        } else {
            error = "unknown option '" + a + "' (see korvane help)";
            return std::nullopt;
        }
    }
    return o;
}

} // namespace kv::app
