// A purchase is one commit: a process killed at any moment leaves the money spent only with
// the item owned. A child process buys the shop's items one a frame (and starts over) until it
// is killed at a random moment; the store is then read back and checked.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "engine/settings/Settings.h"
#include "garage/Character.h"
#include "tests/support/TestWorld.h"

using namespace kv;
using namespace kv::test;

namespace {

// Everything the shop sells costs this much in all.
constexpr int kEverything = 5 * Character::kPaintPrice + 2 * Character::kSkinPrice;

int spentAndOwned() {
    int owned = 0;
    for (int k = 4; k <= 8; ++k) owned += Settings::getInt("carskin" + std::to_string(k)) == 1 ? Character::kPaintPrice : 0;
    owned += Settings::getInt("TWO") == 1 ? Character::kSkinPrice : 0;
    owned += Settings::getInt("THREE") == 1 ? Character::kSkinPrice : 0;
    return Settings::getInt("Money") + owned;
}

[[noreturn]] void buyForever(const std::filesystem::path& dir, int ready) {
    Settings::open(dir);
    TestWorld tw;
    const char byte = 1;
    bool told = false;
    for (;;) {
        Character* shop = nullptr;
        tw.load([&](Scene& s) { shop = s.createObject("shop").addComponent<Character>(); });
        tw.frame();
        shop->two();
        tw.frame();
        shop->three();
        tw.frame();
        for (int k = 4; k <= 8; ++k) {
            shop->paint(k, k);
            tw.frame();
            if (!told) {
                told = write(ready, &byte, 1) == 1;
            }
        }
        // Everything is owned: give it all back in one frame and buy again.
        Settings::setInt("Money", kEverything);
        for (const char* key : {"TWO", "THREE", "carskin4", "carskin5", "carskin6", "carskin7", "carskin8"})
            Settings::setInt(key, 0);
        tw.frame();
    }
}

TEST(PurchaseCrash, KilledAtRandomMomentsNeverSplitsAPurchase) {
    const auto dir = std::filesystem::temp_directory_path() / ("korvane-purchase-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    ASSERT_TRUE(Settings::open(dir));
    Settings::setInt("Money", kEverything);
    Settings::close();
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> delayUs(0, 3000);
    int checked = 0;
    for (int run = 0; run < 200; ++run) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            buyForever(dir, fds[1]);
        }
        close(fds[1]);
        char byte = 0;
        const bool ready = read(fds[0], &byte, 1) == 1;
        close(fds[0]);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(ready) << "run " << run << ": the child did not start buying";
        ASSERT_TRUE(Settings::open(dir));
        ASSERT_EQ(spentAndOwned(), kEverything) << "run " << run;
        ASSERT_GE(Settings::getInt("Money"), 0);
        Settings::close();
        ++checked;
    }
    EXPECT_EQ(checked, 200);
    std::filesystem::remove_all(dir);
    Settings::openInMemory();
}

} // namespace
