#pragma once
// The stored settings: one process-wide map from a case-sensitive key to a 32-bit int, a 32-bit
// float or a string, kept in <data folder>/settings.db. Components read and write it directly by
// key from the main thread.
//
// Reads come from memory. Writes change memory at once and are written to the file, in one
// transaction, at the end of the frame (commitFrame, run by the frame loop's end-of-frame hook),
// so a crash loses at most the frame that was running. A file that cannot be used is moved aside
// with one log line and the game goes on with an empty store; a failed write is logged and the
// values stay in memory.

#include <filesystem>
#include <string>
#include <string_view>

namespace kv {

class Settings {
public:
    // Opens (or creates) <dataDir>/settings.db and loads it, creating the folder if needed. A
    // corrupt or foreign file is moved aside to settings.db.corrupt-<unix time> and replaced by an
    // empty one. Returns false when no file could be used; the store then lives in memory only.
    static bool open(const std::filesystem::path& dataDir);
    // An empty store with no file: the state before open(), and a clean slate for tests.
    static void openInMemory();
    // Writes pending changes and releases the file. The values stay readable; later writes stay
    // in memory only.
    static void close();

    // Absent keys, and keys holding another type, read as the fallback (0, 0.0f or "").
    static int getInt(std::string_view key);
    static int getInt(std::string_view key, int fallback);
    static float getFloat(std::string_view key);
    static float getFloat(std::string_view key, float fallback);
    static std::string getString(std::string_view key);
    static std::string getString(std::string_view key, std::string_view fallback);

    // A write of another type than the key holds replaces the old value.
    static void setInt(std::string_view key, int value);
    static void setFloat(std::string_view key, float value);
    static void setString(std::string_view key, std::string_view value);

    static bool hasKey(std::string_view key);
    static void deleteKey(std::string_view key);
    static void deleteAll();

    // Makes this frame's writes durable. The frame loop calls it at the end of every frame.
    static void commitFrame();
    // The same as commitFrame, for callers that want their writes stored right now.
    static void save();

    // The file in use; empty while the store lives in memory only.
    static std::filesystem::path path();
};

// The data folder: `explicitDir` (from --data-dir) if non-empty, else $KORVANE_DATA_DIR, else
// $XDG_DATA_HOME/korvane (an absolute $XDG_DATA_HOME only), else $HOME/.local/share/korvane.
std::filesystem::path resolveDataDir(std::string_view explicitDir);

} // namespace kv
