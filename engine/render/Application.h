#pragma once
// The running game as the platform sees it: frame-rate cap, quit, opening a URL and the
// folder for the game's own files, for the current world.

#include <string>

namespace kv {

class Application {
public:
    // -1: no cap. Also what TimeState::targetFrameRate reads.
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
    // Ends the run at the end of the frame (World::quit).
    static void quit();
    // No browser runs headless: the URL is recorded in World::lastOpenedUrl and logged.
    static void openURL(const std::string& url);
    // The data folder of the stored settings unless set for this world.
    static std::string persistentDataPath();
    static void setPersistentDataPath(std::string path);
    static bool isPlaying() { return true; }
};

} // namespace kv
