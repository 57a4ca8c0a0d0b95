/*
 * Tests for a key-value store kept in an SQLite file. Static Settings calls work on one store per
 * process: set and delete calls show up in reads at once, commitFrame() or close() brings them to
 * the file, and opening the folder again shows what lasted. For that reason the fixture switches
 * to an in-memory store before and after each test and gives each its own folder. Crashes and lost
 * permissions are played out in forked children, which report through a pipe or their exit status.
 * Damaged, read-only, removed and full files are judged by the number of error lines and by the
 * values still readable.
 */
#include "engine/settings/Settings.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <variant>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

namespace kv {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Stored = std::variant<int, float, std::string>;

// Reads without newline translation, so results can be compared byte for byte. A file that cannot
// be opened reads as an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// A fixed seed gives the same bytes on each run, so a failing case can be repeated.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(gen() & 0xff);
    return out;
}

// Runs SQL on a file directly, to make files the game did not write.
void execSql(const fs::path& file, const std::string& sql) {
    // A failed ASSERT_ returns from this helper only; the calling test goes on, marked as failed.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free() releases it, and the database is closed before
    // the check, so a failing statement leaves no handle open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Finds bad files the store has renamed. Their -wal and -shm companions are skipped, so one bad
// database counts as one entry. The order of the result is whatever the directory iterator gives.
std::vector<fs::path> movedAside(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        // rfind with position 0 can only match at the start, which makes it a prefix test.
        if (name.rfind("settings.db.corrupt-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos)
            out.push_back(e.path());
    }
    return out;
}

// Counts error lines only; messages at other levels do not add to it.
int errorLines(const LogCapture& log) {
    int n = 0;
    for (const LogLine& l : log.lines()) n += l.level == LogLevel::Error;
    return n;
}

// Runs `body` in a forked copy of this test; the child never returns into the test runner.
pid_t runChild(const std::function<int()>& body) {
    // _exit() ends the child without running destructors or exit handlers, so nothing is saved on
    // the way out unless the body did it. Failed EXPECT_ checks in the child do not reach the
    // parent: the body has to report through its return value, of which the parent sees the low 8
    // bits.
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    return pid;
}

// Gives each test a fresh root folder. dir_ below it is only a name at first: Settings::open() has
// to create it, and tests that write a bad file beforehand create it themselves.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp() replaces the X characters in place, so it needs this writable string, which
        // afterwards holds the real folder name.
        std::string pattern = (fs::path(::testing::TempDir()) / "kv-settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dir_ = root_ / "data";
        Settings::openInMemory();
    }
    void TearDown() override {
        // Lets go of the test's file before its folder is deleted. The error_code overload keeps a
        // failed cleanup from throwing.
        Settings::openInMemory();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Stands in for ending and starting the game: close() writes what is pending, and open() then
    // reads the values from disk again.
    void restart() {
        Settings::close();
        ASSERT_TRUE(Settings::open(dir_));
    }
    fs::path file() const { return dir_ / "settings.db"; }

    fs::path root_;
    fs::path dir_;
};

TEST_F(SettingsTest, AbsentAndWrongTypeKeysReadAsTheFallback) {
    Settings::setInt("Money", 7);
    Settings::setFloat("slider", 2.5f);
    Settings::setString("Offline", "true");
    Settings::setInt("CarMaterials", 3);
    Settings::setString("CarMaterials", "3");  // another type replaces the int

    // In these rows 0, 0.0f and "" mean that the read gives the fallback, so no key in the table
    // may store such a value. For "slider", getInt() gives 0 and, asked with -5, gives -5, while
    // getFloat() gives 2.5 with either fallback.
    struct Row {
        const char* key;
        bool present;
        int asInt;
        float asFloat;
        const char* asString;
    };
    const Row rows[] = {
        {"Money", true, 7, 0.0f, ""},
        {"slider", true, 0, 2.5f, ""},
        {"Offline", true, 0, 0.0f, "true"},
        {"CarMaterials", true, 0, 0.0f, "3"},
        {"offline", false, 0, 0.0f, ""},  // keys are case-sensitive
        {"Langauge", false, 0, 0.0f, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(Settings::hasKey(r.key), r.present);
        EXPECT_EQ(Settings::getInt(r.key), r.asInt);
        EXPECT_EQ(Settings::getFloat(r.key), r.asFloat);
        EXPECT_EQ(Settings::getString(r.key), r.asString);
        // The explicit fallbacks apply to absent and wrong-type reads alike.
        EXPECT_EQ(Settings::getInt(r.key, -5), r.asInt == 0 ? -5 : r.asInt);
        EXPECT_EQ(Settings::getFloat(r.key, -5.0f), r.asFloat == 0.0f ? -5.0f : r.asFloat);
        EXPECT_EQ(Settings::getString(r.key, "player 1"), *r.asString ? r.asString : "player 1");
    }
    // An in-memory store has no file, which shows as an empty path.
    EXPECT_EQ(Settings::path(), fs::path());
}

TEST_F(SettingsTest, RestartKeepsEveryValueExactly) {
    // Joins "0,1,2," and so on up to at least 100000 bytes. The running numbers make a cut or
    // misplaced piece show up in the comparison.
    const std::string longText = [] {
        std::string s;
        for (int i = 0; s.size() < 100000; ++i) s += std::to_string(i) + ",";
        return s;
    }();
    // The s suffix keeps the full length of a literal with a NUL inside: "a\0b"s is three bytes
    // long, where a plain C string would end after "a" and collide with the next key.
    const std::vector<std::pair<std::string, Stored>> values = {
        {"Money", INT_MAX},
        {"CharacterSelected", INT_MIN},
        {"TWO", 0},
        {"THREE", -1},
        {"slider", 0.1f},
        {"slider22", -0.0f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"inf", std::numeric_limits<float>::infinity()},
        {"-inf", -std::numeric_limits<float>::infinity()},
        {"nan", std::bit_cast<float>(0x7fc01234u)},  // payload kept bit for bit
        {"Langauge", "Arabic"s},
        {"langauge", "Russian"s},
        {"empty", ""s},
        {"", "value of the empty key"s},
        {"playerSkin", "Zo\xc3\xab \xe5\x90\x8d\xe5\x89\x8d"s},
        {"a\0b"s, "x\0y"s},
        {"a", "not the same key as a\\0b"s},
        {"'); DROP TABLE settings; --", "' OR 1=1 --"s},
        {"bytes", "\xff\xfe\x80\x00\x01"s},
        {"long", longText},
    };
    ASSERT_TRUE(Settings::open(dir_));
    EXPECT_EQ(Settings::path(), file());
    // Half are committed by a frame, the rest only by close().
    for (size_t i = 0; i < values.size(); ++i) {
        const auto& [key, value] = values[i];
        if (const int* v = std::get_if<int>(&value)) Settings::setInt(key, *v);
        else if (const float* f = std::get_if<float>(&value)) Settings::setFloat(key, *f);
        else Settings::setString(key, std::get<std::string>(value));
        // 21 / 2 is 10, so this commit follows the entry at index 10, the last of the numbers. The
        // string entries go in with a later commit.
        if (i == values.size() / 2) Settings::commitFrame();
    }
    Settings::setInt("CarMaterials", 3);
    Settings::commitFrame();
    // Still pending when restart() closes the store, so close() must write it, and over an int
    // that is already committed under the same key.
    Settings::setString("CarMaterials", "3");

    LogCapture log;
    restart();
    EXPECT_EQ(errorLines(log), 0);
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(testing::PrintToString(key));
        ASSERT_TRUE(Settings::hasKey(key));
        if (const int* v = std::get_if<int>(&value)) {
            EXPECT_EQ(Settings::getInt(key), *v);
        } else if (const float* f = std::get_if<float>(&value)) {
            // Compares bits because == would not do: a NaN never equals itself, and -0.0f equals
            // 0.0f.
            EXPECT_EQ(std::bit_cast<uint32_t>(Settings::getFloat(key)), std::bit_cast<uint32_t>(*f));
            // The type is kept in the file too: after a restart a float still does not read as an
            // int.
            EXPECT_EQ(Settings::getInt(key), 0);
        } else {
            EXPECT_EQ(Settings::getString(key), std::get<std::string>(value));
            EXPECT_EQ(Settings::getFloat(key), 0.0f);
        }
    }
    EXPECT_EQ(Settings::getString("CarMaterials"), "3");
    EXPECT_EQ(Settings::getInt("CarMaterials"), 0);
}

TEST_F(SettingsTest, DeletesSurviveRestart) {
    ASSERT_TRUE(Settings::open(dir_));
    Settings::setInt("TWO", 1);
    Settings::setInt("THREE", 1);
    Settings::setString("Offline", "true");
    Settings::commitFrame();

    Settings::deleteKey("TWO");
    // This key never had a committed value, so nothing of it may reach the file.
    Settings::setInt("carskin4", 1);
    Settings::deleteKey("carskin4");   // set and deleted in one frame
    Settings::deleteKey("Offline");
    Settings::setString("Offline", "False");  // deleted and set again in one frame
    // Reads see the deletion before any commit.
    EXPECT_FALSE(Settings::hasKey("TWO"));
    restart();
    EXPECT_FALSE(Settings::hasKey("TWO"));
    EXPECT_FALSE(Settings::hasKey("carskin4"));
    EXPECT_EQ(Settings::getInt("THREE"), 1);
    EXPECT_EQ(Settings::getString("Offline"), "False");

    Settings::setInt("Money", 500);
    // Must drop both the committed keys and Money, which is still pending. The order within the
    // frame counts: playerSkin is set after the clear and has to survive it.
    Settings::deleteAll();
    Settings::setString("playerSkin", "player 1");  // written after the clear in the same frame
    EXPECT_FALSE(Settings::hasKey("THREE"));
    EXPECT_FALSE(Settings::hasKey("Money"));
    Settings::commitFrame();
    restart();
    EXPECT_FALSE(Settings::hasKey("THREE"));
    EXPECT_FALSE(Settings::hasKey("Offline"));
    EXPECT_FALSE(Settings::hasKey("Money"));
    EXPECT_EQ(Settings::getString("playerSkin"), "player 1");
}

TEST_F(SettingsTest, KilledWriterKeepsEveryCommittedFrame) {
    constexpr int kKillAfterFrame = 300;
    constexpr int kMaxFrames = 1000000;  // the child stops by itself even if never killed
    auto frameKey = [](int frame) { return "frame." + std::to_string(frame); };
    // A run of 0 to 96 x characters and then the frame number, so the sizes vary and the parent
    // can work out each text again. Frame 100 gives "xxx100".
    auto frameText = [](int frame) { return std::string(static_cast<size_t>(frame % 97), 'x') + std::to_string(frame); };

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = runChild([&] {
        ::close(fds[0]);
        Log::setEchoToStderr(false);
        if (!Settings::open(dir_)) return 2;
        for (int frame = 1; frame <= kMaxFrames; ++frame) {
            Settings::setInt("frame", frame);
            Settings::setFloat("progress", static_cast<float>(frame) * 0.001f);
            Settings::setString(frameKey(frame), frameText(frame));
            Settings::commitFrame();
            // Sent only after commitFrame() has returned, so each number in the pipe stands for a
            // frame that must survive the kill.
            if (write(fds[1], &frame, sizeof frame) != static_cast<ssize_t>(sizeof frame)) return 3;
        }
        return 0;
    });
    ASSERT_GT(pid, 0);
    ::close(fds[1]);

    int lastReported = 0;
    bool killed = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        // Kills once, after 300 reported frames or after 60 seconds. The loop then reads on,
        // because the pipe can still hold numbers the child sent before it died.
        if (!killed && (lastReported >= kKillAfterFrame || std::chrono::steady_clock::now() > deadline)) {
            ::kill(pid, SIGKILL);
            killed = true;
        }
        pollfd p{fds[0], POLLIN, 0};
        // The 100 ms timeout brings the loop back to the deadline check even when the child sends
        // nothing.
        if (poll(&p, 1, 100) <= 0) continue;
        int frame = 0;
        const ssize_t n = read(fds[0], &frame, sizeof frame);
        // End of file comes only when every write end is closed, which is why the parent closed
        // its own copy right after the fork.
        if (n <= 0) break;  // the child is gone
        if (n == static_cast<ssize_t>(sizeof frame)) lastReported = frame;
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Proves that the child was stopped in the middle of its work. Had it returned 2 or 3 by
    // itself, the message would show that status.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    ASSERT_GE(lastReported, kKillAfterFrame);

    LogCapture log;
    ASSERT_TRUE(Settings::open(dir_));
    EXPECT_EQ(errorLines(log), 0);
    // The frame being written when the kill came may or may not have made it, nothing later.
    const int stored = Settings::getInt("frame");
    // If 412 was the last number read, 413 may be stored too, when the kill came between the
    // child's commit and its write to the pipe.
    ASSERT_TRUE(stored == lastReported || stored == lastReported + 1) << stored << " vs " << lastReported;
    // Both values were set in the same frame, so they must come from the same frame here. The same
    // expression gives the same float, so an exact comparison holds.
    EXPECT_EQ(Settings::getFloat("progress"), static_cast<float>(stored) * 0.001f);
    for (int frame = 1; frame <= stored; ++frame) {
        ASSERT_EQ(Settings::getString(frameKey(frame)), frameText(frame)) << "frame " << frame;
    }
    // No key of the following frame may exist without its "frame" value: the writes of one frame
    // arrive together or not at all.
    EXPECT_FALSE(Settings::hasKey(frameKey(stored + 1)));
}

TEST_F(SettingsTest, TheFrameLoopCommitsWithoutAnExplicitSave) {
    const pid_t pid = runChild([&] {
        if (!Settings::open(dir_)) return 2;
        test::TestWorld world;
        world.load([](Scene&) {});
        Settings::setString("Offline", "true");
        // The only chance to save: the body calls neither commitFrame() nor close(), and _exit()
        // runs no destructors.
        world.frame();
        return 0;  // no close(): the process just ends
    });
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    ASSERT_TRUE(Settings::open(dir_));
    EXPECT_EQ(Settings::getString("Offline"), "true");
}

TEST_F(SettingsTest, UnusableFileIsMovedAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& dir)> make;  // leaves a bad settings.db in dir
        // True where the file set aside must equal the bad file byte for byte. The other cases
        // skip that comparison; one of them is a folder, which readFile() could not compare.
        bool sameBytesAside;
    };
    // Writes a proper settings file with 500 values of 200 bytes, about 100 KB, so it spans many
    // pages. Switching to memory at the end closes the file, so a case can then damage it.
    auto gameFile = [](const fs::path& dir) {
        ASSERT_TRUE(Settings::open(dir));
        for (int i = 0; i < 500; ++i) Settings::setString("key" + std::to_string(i), std::string(200, 'v'));
        Settings::openInMemory();
    };
    const Case cases[] = {
        {"random bytes", [](const fs::path& dir) { writeFile(dir / "settings.db", randomBytes(8192, 1)); }, true},
        {"header then garbage",
         [](const fs::path& dir) { writeFile(dir / "settings.db", "SQLite format 3\0"s + randomBytes(8192, 2)); }, true},
        {"truncated",
         [&](const fs::path& dir) {
             gameFile(dir);
             const std::string bytes = readFile(dir / "settings.db");
             // The first half still starts with a valid header, so the damage shows only in the
             // missing pages.
             writeFile(dir / "settings.db", bytes.substr(0, bytes.size() / 2));
         },
         true},
        {"one byte short",
         [&](const fs::path& dir) {
             gameFile(dir);
             const std::string bytes = readFile(dir / "settings.db");
             // Just the last page is incomplete here; everything before it is intact.
             writeFile(dir / "settings.db", bytes.substr(0, bytes.size() - 1));
         },
         true},
        {"another program's database",
         [](const fs::path& dir) { execSql(dir / "settings.db", "CREATE TABLE scores(name TEXT, points INT); INSERT INTO scores VALUES('a', 1);"); },
         false},
        {"newer version",
         [&](const fs::path& dir) {
             gameFile(dir);
             // The table and its rows stay valid; the version number alone must be enough to
             // reject the file.
             execSql(dir / "settings.db", "PRAGMA user_version = 99;");
         },
         false},
        {"wrong layout",
         [&](const fs::path& dir) {
             gameFile(dir);
             // The table name is still there but its columns are not, so finding a table called
             // settings is not enough.
             execSql(dir / "settings.db", "DROP TABLE settings; CREATE TABLE settings(k TEXT);");
         },
         false},
        {"value of the wrong type",
         [&](const fs::path& dir) {
             gameFile(dir);
             // Keys are stored as blobs, and SQLite never treats a text as equal to a blob.
             // Without the CAST the update would match no row and still succeed, leaving a good
             // file. One bad row among 500 is enough to have the whole file set aside.
             execSql(dir / "settings.db", "UPDATE settings SET kind = 1, value = 'text' WHERE key = CAST('key7' AS BLOB);");
         },
         false},
        {"a folder", [](const fs::path& dir) { fs::create_directories(dir / "settings.db" / "inside"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder per case, so the count of files set aside below is not mixed with that of
        // earlier cases.
        const fs::path dir = root_ / c.name;
        fs::create_directories(dir);
        c.make(dir);
        // Has to be read before open(), which moves the file away.
        const std::string before = c.sameBytesAside ? readFile(dir / "settings.db") : std::string();

        LogCapture log;
        ASSERT_TRUE(Settings::open(dir));
        EXPECT_EQ(errorLines(log), 1);
        EXPECT_EQ(log.count("moved it to"), 1);
        // For the files made by gameFile() this key was stored, so its absence shows that nothing
        // was carried over from the bad file.
        EXPECT_FALSE(Settings::hasKey("key7"));
        const std::vector<fs::path> aside = movedAside(dir);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(log.contains(aside[0].string()));
        if (c.sameBytesAside) {
            EXPECT_EQ(readFile(aside[0]), before);
        }

        // The new file works.
        Settings::setInt("Money", 42);
        Settings::close();
        // Drops the line about the bad file, so the count after the second open covers that open
        // alone.
        log.clear();
        ASSERT_TRUE(Settings::open(dir));
        EXPECT_EQ(Settings::getInt("Money"), 42);
        EXPECT_EQ(errorLines(log), 0);
        Settings::openInMemory();
    }
}

TEST_F(SettingsTest, ReadOnlyFileIsReadWithOneLineAndNothingBesideIt) {
    ASSERT_TRUE(Settings::open(dir_));
    Settings::setString("playerSkin", "player 1");
    Settings::setInt("Money", 7);
    // Closes the file, so its bytes are final before they are read and its permissions changed.
    Settings::openInMemory();
    const std::string before = readFile(file());
    // mkdtemp() makes the folder accessible to its owner only. The child may switch to another
    // user and needs the execute bit here to reach dir_.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::permissions(file(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    // Someone else's file, readable and not writable, in a folder we may or may not write.
    for (bool folderWritable : {false, true}) {
        SCOPED_TRACE(folderWritable ? "writable folder" : "read-only folder");
        // With the folder writable, the store could rename the file or put others beside it; this
        // round shows that it does neither.
        fs::permissions(dir_, folderWritable ? fs::perms::all
                                             : fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                                   fs::perms::others_read | fs::perms::others_exec);
        const pid_t pid = runChild([&] {
            // Root may write in spite of permission bits, so a root child gives that up first. The
            // group has to change before the user, since after setuid() the process may no longer
            // change it.
            if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 10;
            LogCapture log;
            int fault = 0;
            // Each fault sets its own bit, so one exit status can carry several: 5 means opened
            // for writing and values lost. open() returns false here although the values can be
            // read.
            if (Settings::open(dir_)) fault |= 1;
            if (errorLines(log) != 1 || log.lines().size() != 1) fault |= 2;
            if (Settings::getString("playerSkin") != "player 1" || Settings::getInt("Money") != 7) fault |= 4;
            for (const LogLine& l : log.lines())
                if (l.text.find('\n') != std::string::npos) fault |= 8;
            Settings::setInt("Money", 8);
            Settings::commitFrame();
            // Still the single line from open(): the commit that cannot be written must not add
            // another.
            if (errorLines(log) != 1) fault |= 16;
            return fault;
        });
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: opened for writing, 2: not exactly one line, 4: values lost, 8: a line "
                                             "holds a newline, 16: a later commit logged again";
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"settings.db"}) << "no log or shared-memory file left beside it";
        // Not a byte may change, although the child set Money to 8.
        EXPECT_EQ(readFile(file()), before);
    }
}

TEST_F(SettingsTest, SecondBadFileInTheSameSecondKeepsTheFirst) {
    fs::create_directories(dir_);
    writeFile(file(), randomBytes(4096, 3));
    ASSERT_TRUE(Settings::open(dir_));
    Settings::openInMemory();
    // Another seed than above, so the two bad files differ and can be told apart once they are set
    // aside.
    writeFile(file(), randomBytes(4096, 4));
    ASSERT_TRUE(Settings::open(dir_));
    Settings::openInMemory();
    const std::vector<fs::path> aside = movedAside(dir_);
    // Both opens follow each other at once, so the second file must not take a name already in
    // use: a replaced file would leave one entry here.
    ASSERT_EQ(aside.size(), 2u);
    EXPECT_NE(readFile(aside[0]), readFile(aside[1]));
}

// Ignores SIGXFSZ and caps the size of any file this process writes, for as long as it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        // By default SIGXFSZ ends the process. Once it is ignored, a write beyond the limit fails
        // with an error that the store can handle.
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit capped = old_;
        // Only the soft limit goes down. The hard limit stays as it was, so the destructor can
        // raise the soft one again without privileges.
        capped.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &capped);
    }
    ~FileSizeLimit() {
        // The limit goes first and the handler second; the other way round there would be a moment
        // in which the old handler is back while the cap still holds.
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit old_{};
    sighandler_t old_handler_;
};

TEST_F(SettingsTest, FailedWriteKeepsTheValuesAndRetries) {
    ASSERT_TRUE(Settings::open(dir_));
    Settings::setString("Offline", "true");
    Settings::commitFrame();
    // 4 MiB against a cap of 256 KiB, so this value cannot be written while the limit is in place.
    const std::string big(4 * 1024 * 1024, 'b');
    {
        FileSizeLimit full(256 * 1024);  // stands in for a full disk
        LogCapture log;
        Settings::setString("big", big);
        Settings::setInt("Money", 1);
        Settings::commitFrame();
        // The second commit fails as well but stays silent: one error line covers the whole run of
        // failures, and reads go on giving the newest values.
        Settings::setInt("Money", 2);
        Settings::commitFrame();
        EXPECT_EQ(errorLines(log), 1);
        EXPECT_EQ(log.count("could not save settings"), 1);
        EXPECT_EQ(Settings::getString("big"), big);
        EXPECT_EQ(Settings::getInt("Money"), 2);
    }
    LogCapture log;
    // Nothing was set since the limit was lifted, so this commit must try the earlier changes
    // again by itself.
    Settings::commitFrame();
    EXPECT_EQ(errorLines(log), 0);
    EXPECT_TRUE(log.contains("works again"));
    restart();
    EXPECT_EQ(Settings::getString("big"), big);
    EXPECT_EQ(Settings::getInt("Money"), 2);
    EXPECT_EQ(Settings::getString("Offline"), "true");
}

TEST_F(SettingsTest, RemovedFileIsWrittenAgain) {
    ASSERT_TRUE(Settings::open(dir_));
    Settings::setString("Offline", "true");
    Settings::commitFrame();
    // Deletes the folder under an open store. On Linux an open file stays usable after its name is
    // gone, so writes could succeed and still be lost; the store has to notice the removal itself.
    fs::remove_all(dir_);

    LogCapture log;
    Settings::setInt("Money", 9);
    Settings::commitFrame();
    EXPECT_EQ(errorLines(log), 1);
    EXPECT_EQ(log.count("was removed"), 1);
    restart();
    // Committed before the removal and not set again, so the new file must hold the whole store
    // and not just the latest change.
    EXPECT_EQ(Settings::getString("Offline"), "true");
    EXPECT_EQ(Settings::getInt("Money"), 9);
}

TEST_F(SettingsTest, UncreatableFolderLeavesAWorkingStoreInMemory) {
    fs::create_directories(root_);
    // A plain file where a parent folder is needed makes creating the folder impossible, even for
    // root.
    writeFile(root_ / "plainfile", "x");
    LogCapture log;
    // open() returns false, yet set, commit and read must go on working from memory, with the
    // failure logged once.
    EXPECT_FALSE(Settings::open(root_ / "plainfile" / "data"));
    EXPECT_EQ(errorLines(log), 1);
    Settings::setInt("Money", 3);
    Settings::commitFrame();
    EXPECT_EQ(Settings::getInt("Money"), 3);
    EXPECT_EQ(Settings::path(), fs::path());
}

// Sets (or, for nullopt, unsets) environment variables and puts them back afterwards.
class EnvOverride {
public:
    void set(const char* name, std::optional<std::string> value) {
        // Remembers the present state before changing it; nullopt records that the variable was
        // not set, which differs from an empty value.
        if (const char* old = std::getenv(name)) saved_.emplace_back(name, std::string(old));
        else saved_.emplace_back(name, std::nullopt);
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~EnvOverride() {
        // Goes backwards so that, for a name set twice, the value saved first is put back last.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST(DataDir, ExplicitThenVariablesThenHome) {
    using Var = std::optional<std::string>;
    // An empty explicitDir means none was given. For the variables, nullopt is unset and "" is set
    // but empty.
    struct Row {
        const char* explicitDir;
        Var korvane, xdg, home;
        const char* expected;
    };
    // The rows go down the order of precedence. KORVANE_DATA_DIR is used as it stands,
    // XDG_DATA_HOME gets /korvane added and HOME gets /.local/share/korvane. Empty variables count
    // as unset, and a relative XDG_DATA_HOME is passed over in favour of HOME.
    const Row rows[] = {
        {"/opt/explicit", "/k", "/xdg", "/home/u", "/opt/explicit"},
        {"", "/k", "/xdg", "/home/u", "/k"},
        {"", "", "/xdg", "/home/u", "/xdg/korvane"},
        {"", std::nullopt, "/xdg", "/home/u", "/xdg/korvane"},
        {"", std::nullopt, "relative/xdg", "/home/u", "/home/u/.local/share/korvane"},
        {"", std::nullopt, "", "/home/u", "/home/u/.local/share/korvane"},
        {"", std::nullopt, std::nullopt, "/home/u", "/home/u/.local/share/korvane"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.expected);
        // Created inside the loop, so the real environment is back before the next row is set up.
        EnvOverride env;
        env.set("KORVANE_DATA_DIR", r.korvane);
        env.set("XDG_DATA_HOME", r.xdg);
        env.set("HOME", r.home);
        EXPECT_EQ(resolveDataDir(r.explicitDir), fs::path(r.expected));
    }
}

} // namespace
} // namespace kv
