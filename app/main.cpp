// The korvane program: `korvane play` runs the game headless; `korvane help` lists the rest.

#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/BattleAgent.h"
#include "app/GarageAgent.h"
#include "app/Bot.h"
#include "app/Load.h"
#include "app/DesktopControls.h"
#include "app/LanguageAgent.h"
#include "app/OnlineAgent.h"
#include "app/Options.h"
#include "app/Play.h"
#include "engine/core/Log.h"

namespace {

// main puts the desktop controls in place of %CONTROLS%. The marker has to stay in this text
// exactly once: without it find returns npos and replace throws, and a second one would be printed
// as it stands.
const char* kUsage =
    "usage: korvane <command> [options]\n"
    "commands:\n"
    "  play   run the game from the main menu: in a window when there is a display, else headless\n"
    "         --seconds S   simulated seconds (default 60)\n"
    "         --fps N       frames per simulated second (default 60)\n"
    "         --seed N      random seed (default 1)\n"
    "         --data-dir D  folder of the stored settings\n"
    "         --trace FILE  write one JSON line per battle event\n"
    "         --quiet       print the summary line only\n"
    "         --garage      visit the garage first: pick a vehicle, a gun, a headgear, watch adverts\n"
    "                       to buy a paint, then battle with those choices\n"
    "         --headless    no window, even with a display (the built-in bot plays)\n"
    "         --window      a window, or one error line when no display can be opened\n"
    "         --bot         the built-in bot plays in the window too\n"
    "         --size WxH    window size in pixels (default 1280x720)\n"
    "         --screenshot FILE@SECONDS  write the frame at that simulated time as PNG\n"
    "         --language NAME  press that language's button on the main menu first (English,\n"
    "                       Arabic, Russian, Chinese, German, French, Japanese, Turkish, Spanish)\n"
    "                       (repeatable; without --seconds the run ends after the last one)\n"
    "%CONTROLS%"
    "         --server HOST:PORT  play online: through the lobby into a room's battle,\n"
    "                       at four simulated seconds per wall second\n"
    "         --nick N      nickname (1 to 14 characters)  --room R (default korvane)\n"
    "         --password P  the room's password  --players N  players the room's maker\n"
    "                       waits for before it starts (default 2)\n"
    "  bot    a headless online client for a room server\n"
    "         --server HOST:PORT  (default 127.0.0.1:7777)\n"
    "         --room NAME  --create | --join | --join-or-create (default)\n"
    "         --nick NAME  --password P  --max-players N  --seconds S (default 30)\n"
    "         --script \"STEP; STEP; ...\"  steps: wait S, wait-players N, send N, load INDEX,\n"
    "                  create, destroy, stream N, leave, quit\n"
    "         prints one JSON line per event it sees\n"
    "  load   a load generator for a room server (korvane load --help)\n"
    "         --server HOST:PORT --clients N --room-size N --rate MSG_PER_S --stream-hz HZ\n"
    "         --seconds S; reports delivered, missing, duplicated, latency and answer times\n"
    "  help   print this text\n";

} // namespace

// Picks the command from the first argument and hands it the remaining ones; what the command
// returns becomes the exit code. Bad usage found here gives 2.
int main(int argc, char** argv) {
    // The program's own name is left out, so args[0] is the command.
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty() || args[0] == "help" || args[0] == "--help" || args[0] == "-h") {
        std::string usage = kUsage;
        // 10 is the length of the %CONTROLS% marker; it must change together with the marker.
        usage.replace(usage.find("%CONTROLS%"), 10, kv::app::desktopControlsHelp());
        std::cout << usage;
        // Asking for help succeeds, while a bare command line prints the same text but counts as
        // bad usage.
        return args.empty() ? 2 : 0;
    }
    const std::string command = args[0];
    std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "play") {
        std::string error;
        auto options = kv::app::parsePlayOptions(rest, error);
        // An empty result means a bad argument, and only then is the error text meaningful.
        if (!options) {
            std::cerr << "korvane play: " << error << '\n';
            return 2;
        }
        // Opening with trunc creates or empties the file right away, so a path that cannot be
        // written ends the program before a window opens or a scene loads. The temporary stream
        // closes again at the end of this condition. An empty name means no trace was asked for
        // and skips the check.
        if (!options->traceFile.empty() && !std::ofstream(options->traceFile, std::ios::out | std::ios::trunc)) {
            std::cerr << "korvane play: cannot write the trace file '" << options->traceFile << "'\n";
            return 2;
        }
        // Set before the agents are registered and the game runs, so that it holds for the whole
        // run.
        if (options->quiet) kv::Log::setEchoToStderr(false);
        // The language is chosen on the menu before any other agent presses a button there.
        kv::app::registerLanguageAgent();
        // Registration has to come before runPlay, which goes through the registered factories
        // once, before loading the first scene. It creates the agents and calls them in the order
        // they were added, so moving one of these lines can change who acts first in a frame.
        kv::app::registerGarageAgent();
        kv::app::registerBattleAgent();
        kv::app::registerOnlineAgent();
        // Returns 1 when the requested window or the first scene cannot be opened, 2 when a
        // screenshot was not written, otherwise 0.
        return kv::app::runPlay(*options, std::cout);
    }
    // bot and load get their arguments unparsed and write their reports to standard output.
    if (command == "bot") return kv::app::runBot(rest, std::cout);
    if (command == "load") return kv::app::runLoad(rest, std::cout);
    std::cerr << "korvane: unknown command '" << command << "' (see korvane help)\n";
    return 2;
}
