/*
 * Turns the command-line words of a play run into a PlayOptions, or into one error message. A
 * single pass over the words matches each against the known options; those that take a value pull
 * in the following word, which is then parsed and range-checked on the spot. The small helpers
 * above the parser accept a word only as a whole, so trailing characters make it invalid. The
 * first bad word ends the parse, and the half-filled options are dropped with it. A rule that
 * spans two options is checked after the pass, when the order they came in no longer matters.
 */
#include "app/Options.h"

#include "localisation/Language.h"

#include <charconv>
#include <cmath>

#include "engine/net/protocol/TextRules.h"

namespace kv::app {

namespace {

// from_chars also reads "inf" and "nan", which the isfinite test turns away. The end pointer must
// reach the end of the word, so "2.5s" fails. On failure `out` may already have been overwritten.
bool parseDouble(const std::string& s, double& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// The type of `out` sets the range: a number that doesn't fit it fails instead of wrapping. An
// empty word, a leading space or a plus sign fails too, and so does a minus sign when T is
// unsigned.
template <class T>
bool parseInt(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool validText(const std::string& s, std::size_t maxBytes) { return net::isPlainText(s, maxBytes); }

// Counts UTF-8 characters, not bytes, by skipping continuation bytes (10xxxxxx). The limit of 56
// bytes leaves room for 14 characters of four bytes each.
bool validNick(const std::string& s) {
    std::size_t chars = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++chars;
    return chars >= 1 && chars <= 14 && validText(s, 56);
}

} // namespace

// Without arguments the result is the defaults. A repeated option overwrites its earlier value,
// except --screenshot, which adds one more picture each time.
std::optional<PlayOptions> parsePlayOptions(const std::vector<std::string>& args, std::string& error) {
    PlayOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the value so that the loop doesn't read it as an option. The next word is
        // taken whatever it looks like: "--room --bot" names the room "--bot".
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
        } else if (a == "--headless" || a == "--window") {
            auto want = a == "--headless" ? PlayOptions::Display::Headless : PlayOptions::Display::Window;
            // Repeating the same choice is fine; only the opposite one is an error.
            if (o.display != PlayOptions::Display::Auto && o.display != want) {
                error = "--headless and --window exclude each other";
                return std::nullopt;
            }
            o.display = want;
        } else if (a == "--bot") {
            o.bot = true;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            auto x = v.find('x');
            int w = 0, h = 0;
            // The split is at the first 'x', so "640x480x2" fails because "480x2" is not a whole
            // number. The npos test must come first, before the position is used.
            if (x == std::string::npos || !parseInt(v.substr(0, x), w) || !parseInt(v.substr(x + 1), h) || w < 16 ||
                h < 16 || w > 8192 || h > 8192) {
                error = "--size takes WIDTHxHEIGHT in pixels from 16 to 8192, not '" + v + "'";
                return std::nullopt;
            }
            o.width = w;
            o.height = h;
        } else if (a == "--screenshot") {
            if (!value(v)) return std::nullopt;
            auto at = v.rfind('@');
            PlayOptions::Screenshot shot;
            if (at == std::string::npos || at == 0 || !parseDouble(v.substr(at + 1), shot.seconds) || shot.seconds < 0 ||
                shot.seconds > 1e7) {
                error = "--screenshot takes FILE@SECONDS (a picture file and a simulated time), not '" + v + "'";
                return std::nullopt;
            }
            shot.file = v.substr(0, at);
            o.screenshots.push_back(std::move(shot));
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!parseDouble(v, o.seconds) || o.seconds < 0 || o.seconds > 1e7) {
                error = "--seconds takes a number of seconds from 0 to 10000000, not '" + v + "'";
                return std::nullopt;
            }
            // Lets a reader of the options tell a given length from the default, even when the two
            // are equal.
            o.secondsGiven = true;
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
        } else if (a == "--server") {
            if (!value(o.server)) return std::nullopt;
            // Splitting at the last colon lets the host contain colons: "[::1]:7000" gives port
            // 7000. The host is only checked for not being empty.
            const auto colon = o.server.rfind(':');
            int port = 0;
            if (colon == std::string::npos || colon == 0 || !parseInt(o.server.substr(colon + 1), port) || port < 1 ||
                port > 65535) {
                error = "--server takes HOST:PORT, not '" + o.server + "'";
                return std::nullopt;
            }
        } else if (a == "--nick") {
            if (!value(o.nick)) return std::nullopt;
            if (!validNick(o.nick)) {
                error = "--nick takes 1 to 14 characters of plain text, not '" + o.nick + "'";
                return std::nullopt;
            }
        } else if (a == "--room") {
            if (!value(o.room)) return std::nullopt;
            if (o.room.empty() || !validText(o.room, 64)) {
                error = "--room takes a room name of 1 to 64 bytes of plain text";
                return std::nullopt;
            }
        } else if (a == "--password") {
            if (!value(o.password)) return std::nullopt;
            if (!validText(o.password, 128)) {
                error = "--password takes at most 128 bytes of plain text";
                return std::nullopt;
            }
        } else if (a == "--players") {
            if (!value(v)) return std::nullopt;
            if (!parseInt(v, o.players) || o.players < 1 || o.players > 8) {
                error = "--players takes a whole number from 1 to 8, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--language") {
            if (!value(v)) return std::nullopt;
            if (!texts::languageNamed(v)) {
                error = "--language takes English, Arabic, Russian, Chinese, German, French, Japanese, Turkish or "
                        "Spanish, not '" + v + "'";
                return std::nullopt;
            }
            o.language = v;
        } else {
            error = "unknown option '" + a + "' (see korvane help)";
            return std::nullopt;
        }
    }
    // Display::Auto passes here, since only an explicit --headless contradicts a screenshot.
    if (!o.screenshots.empty() && o.display == PlayOptions::Display::Headless) {
        error = "--screenshot needs a window (it cannot be used with --headless)";
        return std::nullopt;
    }
    return o;
}

} // namespace kv::app
