// `korvane play` as a program with a window: on a virtual X display it writes the screenshots
// asked for and ends after the last; without a display --window is one error and exit 1.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/support/ChildProcess.h"
#include "tests/support/XvfbDisplay.h"

using namespace kv::test;
namespace fs = std::filesystem;

namespace {

fs::path tempFolder() {
    std::string pattern = (fs::temp_directory_path() / "korvane-window-XXXXXX").string();
    return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
}

int run(const std::vector<std::string>& args, std::vector<std::string>& lines) {
    ChildProcess child(KORVANE_BIN, args);
    std::string line;
    while (child.readLine(line, 60.0)) lines.push_back(line);
    const int status = child.stop();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool isPng(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    return in && std::string(magic + 1, 3) == "PNG" && fs::file_size(p) > 1000;
}

} // namespace

TEST(PlayWindow, WritesTheScreenshotsAskedForAndEndsAfterTheLast) {
    XvfbDisplay display;
    ASSERT_TRUE(display.running());
    // The display's libraries keep allocations for the process's life, out of the leak checker's
    // reach; two rasteriser threads leave the cores to the tests beside this one.
    setenv("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1", 1);
    setenv("LP_NUM_THREADS", "2", 1);
    const fs::path dir = tempFolder();
    std::vector<std::string> lines;
    const int code = run({"play", "--window", "--size", "640x360", "--data-dir", (dir / "data").string(), "--screenshot",
                          (dir / "menu.png@0.2").string(), "--screenshot", (dir / "later.png@0.5").string()},
                         lines);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(isPng(dir / "menu.png"));
    EXPECT_TRUE(isPng(dir / "later.png"));
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back().find("simulated 0.5 s"), std::string::npos) << lines.back();
    fs::remove_all(dir);
}

TEST(PlayWindow, WindowWithoutADisplayIsOneErrorAndExitOne) {
    const char* had = std::getenv("DISPLAY");
    const std::string previous = had ? had : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    std::vector<std::string> lines;
    const fs::path dir = tempFolder();
    const int code = run({"play", "--window", "--data-dir", (dir / "data").string()}, lines);
    if (had) setenv("DISPLAY", previous.c_str(), 1);
    EXPECT_EQ(code, 1);
    EXPECT_TRUE(lines.empty()) << "nothing is played";
    fs::remove_all(dir);
}
