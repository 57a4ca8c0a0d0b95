/*
 * Keeps the settings in one process-wide store and copies its changes to the file in batches.
 * Reads look only at the values map; writes and deletes change that map and also note the change
 * in pending, which commitFrame hands to the file and empties once it is stored. open, close, save
 * and the end-of-frame hook all go through commitFrame. Without a file the same calls work, and
 * commitFrame just drops what is pending. Nothing here takes a lock, so calls belong on one
 * thread.
 */
#include "engine/settings/Settings.h"

#include <memory>
#include <system_error>

#include "engine/core/FrameHooks.h"
#include "engine/core/Log.h"
#include "engine/settings/SettingsFile.h"

namespace kv {
namespace fs = std::filesystem;

namespace {

struct Store {
    SettingMap values;
    // One entry per key holding its latest value; an empty optional means the key is to be deleted
    // from the file.
    SettingChanges pending;
    bool clearPending = false;  // deleteAll ran since the last commit
    bool failing = false;       // the last commit failed (logged once per run of failures)
    std::unique_ptr<SettingsFile> file;
};

// Never destroyed: components may still read settings while other statics are torn down, and
// everything committed is already on disk.
Store& store() {
    static Store* s = new Store();
    return *s;
}

// The static's initialiser runs once per process, so reopening the settings does not add a second
// hook.
void ensureFrameHook() {
    static const bool registered = [] {
        FrameHooks::addEndOfFrame([] { Settings::commitFrame(); });
        return true;
    }();
    (void)registered;
}

template <class T>
T read(std::string_view key, T fallback) {
    const Store& s = store();
    auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    // Null when the key holds another type: a stored int 3 read with getFloat gives the fallback,
    // not 3.0f.
    const T* v = std::get_if<T>(&it->second);
    return v ? *v : fallback;
}

void write(std::string_view key, SettingValue value) {
    Store& s = store();
    // Copied here because the value is moved into the values map below.
    if (auto it = s.pending.find(key); it != s.pending.end()) it->second = value;
    else s.pending.emplace(std::string(key), value);
    if (auto it = s.values.find(key); it != s.values.end()) it->second = std::move(value);
    else s.values.emplace(std::string(key), std::move(value));
}

// The file was deleted or replaced under the running game: start a new one holding everything
// the game knows, rather than writing on into a file nobody will read again.
void recreateFile(Store& s) {
    const fs::path file = s.file->path();
    Log::error("settings: " + file.string() + " was removed while the game was running; writing all settings to a new file");
    s.file.reset();
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    SettingMap ignored;  // the game's values win over whatever took the file's place
    s.file = SettingsFile::open(file, ignored);
    s.pending.clear();
    for (const auto& [key, value] : s.values) s.pending.emplace(key, value);
    // Makes the next write empty the table first, so rows from a replacement file do not survive
    // beside the game's values.
    s.clearPending = true;
}

} // namespace

bool Settings::open(const fs::path& dataDir) {
    // Commits to the old file before values is cleared and the new file loaded.
    close();
    Store& s = store();
    s.values.clear();
    ensureFrameHook();
    if (dataDir.empty()) {
        Log::error("settings: no data folder given; settings will not be saved this session");
        return false;
    }
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec) {
        Log::error("settings: cannot create the data folder " + dataDir.string() + " (" + ec.message() +
                   "); settings will not be saved this session");
        return false;
    }
    // A read-only file gives null yet leaves its values loaded, so they can still be read this
    // session.
    s.file = SettingsFile::open(dataDir / "settings.db", s.values);
    return s.file != nullptr;
}

void Settings::openInMemory() {
    close();
    store().values.clear();
}

void Settings::close() {
    // The last attempt to store changes: pending is emptied below whatever came of it, so nothing
    // meant for this file reaches the next one.
    commitFrame();
    Store& s = store();
    s.file.reset();
    s.pending.clear();
    s.clearPending = false;
    s.failing = false;
}

int Settings::getInt(std::string_view key) { return read<int>(key, 0); }
int Settings::getInt(std::string_view key, int fallback) { return read<int>(key, fallback); }
float Settings::getFloat(std::string_view key) { return read<float>(key, 0.0f); }
float Settings::getFloat(std::string_view key, float fallback) { return read<float>(key, fallback); }

std::string Settings::getString(std::string_view key) { return getString(key, {}); }

std::string Settings::getString(std::string_view key, std::string_view fallback) {
    const Store& s = store();
    auto it = s.values.find(key);
    if (it != s.values.end())
        if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(fallback);
}

void Settings::setInt(std::string_view key, int value) { write(key, SettingValue(value)); }
void Settings::setFloat(std::string_view key, float value) { write(key, SettingValue(value)); }
void Settings::setString(std::string_view key, std::string_view value) {
    write(key, SettingValue(std::in_place_type<std::string>, value));
}

bool Settings::hasKey(std::string_view key) { return store().values.find(key) != store().values.end(); }

void Settings::deleteKey(std::string_view key) {
    Store& s = store();
    if (auto it = s.values.find(key); it != s.values.end()) s.values.erase(it);
    // An empty optional rather than no entry: the key may already be in the file, and dropping the
    // entry would leave it there.
    if (auto it = s.pending.find(key); it != s.pending.end()) it->second.reset();
    else s.pending.emplace(std::string(key), std::nullopt);
}

void Settings::deleteAll() {
    Store& s = store();
    s.values.clear();
    s.pending.clear();
    // Earlier pending changes are moot, since the table is cleared before later ones are applied.
    s.clearPending = true;
}

void Settings::commitFrame() {
    Store& s = store();
    if (s.pending.empty() && !s.clearPending) return;
    // This check comes before the null test because recreateFile can itself end without a file.
    if (s.file && !s.file->stillOnDisk()) recreateFile(s);
    if (!s.file) {
        s.pending.clear();
        s.clearPending = false;
        return;
    }
    std::string error;
    if (s.file->write(s.clearPending, s.pending, error)) {
        if (s.failing) Log::info("settings: saving to " + s.file->path().string() + " works again");
        s.failing = false;
        s.pending.clear();
        s.clearPending = false;
        return;
    }
    // The changes stay pending (at most one entry per key) and are tried again next frame.
    if (!s.failing)
        Log::error("settings: could not save settings to " + s.file->path().string() + " (" + error +
                   "); keeping them in memory and trying again");
    s.failing = true;
}

void Settings::save() { commitFrame(); }

fs::path Settings::path() {
    const Store& s = store();
    return s.file ? s.file->path() : fs::path();
}

} // namespace kv
