#pragma once
// Command-line options of the korvane program.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kv::app {

struct PlayOptions {
    // Auto: a window when the environment names a display and this is no CI run.
    enum class Display { Auto, Headless, Window };
    struct Screenshot {
        std::string file;
        double seconds = 0; // simulated time of the frame to write
    };

    double seconds = 60;
    bool secondsGiven = false; // a window plays until it is closed unless --seconds is given
    int fps = 60;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string traceFile;
    bool quiet = false;
    // Visit the garage before the battle.
    bool garage = false;
    Display display = Display::Auto;
    // The built-in bot plays: always headless, in a window only when asked.
    bool bot = false;
    int width = 1280, height = 720;
    std::vector<Screenshot> screenshots;

    bool botPlays(bool windowed) const { return !windowed || bot; }
    // Online play: the room server ("host:port"), the nickname, the room to join or create,
    // its password, and how many players the room's creator waits for before it starts.
    std::string server;
    std::string nick;
    std::string room = "korvane";
    std::string password;
    int players = 2;
    // The interface language the menu is switched to before the first battle (one of the nine
    // names the stored "Langauge" takes); empty: the menu as stored.
    std::string language;
};

// Parses the arguments after "play". On a bad argument returns nothing and sets `error` to
// one line naming it.
std::optional<PlayOptions> parsePlayOptions(const std::vector<std::string>& args, std::string& error);

} // namespace kv::app
