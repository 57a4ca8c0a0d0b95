// The saved friends list on disk.
#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

#include "engine/core/Log.h"
#include "lobby/FriendsFile.h"

using namespace kv;

namespace {

// Gives each test an empty directory and the path of a list file in it that does not exist yet.
// Tests reach the file through the friends functions, or as raw bytes through the two helpers.
class FriendsFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // directory.
        dir = std::filesystem::temp_directory_path() / ("kv-friends-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        file = dir / "FriendsList.gd";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The stream is a temporary, so the bytes are flushed and the file closed when the statement
    // ends, before a read opens it.
    void writeBytes(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }
    std::string readBytes() {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    std::filesystem::path dir, file;
};

} // namespace

TEST_F(FriendsFile, RoundTripsAndLeavesNoTemporaryFile) {
    friends::FriendMap m{{0, "alice"}, {1, "بوب"}, {2, ""}};
    ASSERT_TRUE(friends::write(file, m));
    EXPECT_EQ(friends::read(file), m);
    EXPECT_FALSE(std::filesystem::exists(dir / "FriendsList.gd.tmp"));
    EXPECT_EQ(readBytes().substr(0, 5), std::string("KVFR\x01", 5));
}

TEST_F(FriendsFile, AnAbsentFileIsEmptyWithoutALogLine) {
    LogCapture log;
    EXPECT_TRUE(friends::read(file).empty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(FriendsFile, ABadFileReadsAsEmptyWithOneLine) {
    ASSERT_TRUE(friends::write(file, {{0, "alice"}, {1, "bob"}}));
    const std::string good = readBytes();
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string badVersion = good;
    // The byte at index 4, after the four letters, is the format version.
    badVersion[4] = 2;
    std::string hugeCount = good;
    // Read low byte first, these four bytes make 0x7fffffff, a count of 2147483647 entries in a
    // file of a few dozen bytes.
    hugeCount[5] = '\xff', hugeCount[6] = '\xff', hugeCount[7] = '\xff', hugeCount[8] = '\x7f';
    std::string control = good;
    control[good.size() - 1] = '\x07';
    const Case cases[] = {
        {"foreign", "GIF89a..."},
        {"empty", ""},
        {"newer version", badVersion},
        {"count past the bound", hugeCount},
        {"truncated", good.substr(0, good.size() - 2)},
        {"trailing bytes", good + "x"},
        {"control character", control},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeBytes(c.bytes);
        // A new capture for each case keeps the count below to that case's own line.
        LogCapture log;
        EXPECT_TRUE(friends::read(file).empty());
        EXPECT_EQ(log.count("friends list"), 1);
    }
}

TEST_F(FriendsFile, AFailedWriteKeepsTheOldList) {
    ASSERT_TRUE(friends::write(file, {{0, "alice"}}));
    // The temporary name is taken by a folder, so nothing can be written there.
    std::filesystem::create_directories(dir / "FriendsList.gd.tmp");
    LogCapture log;
    EXPECT_FALSE(friends::write(file, {{0, "bob"}}));
    EXPECT_EQ(friends::read(file), (friends::FriendMap{{0, "alice"}}));
    // The capture also covers the read above, so the one line is the failed write's and reading
    // the kept list adds none.
    EXPECT_EQ(log.count("friends list"), 1);
}
