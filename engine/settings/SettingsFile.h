#pragma once
// The SQLite file behind Settings (private to engine/settings). One table, one row per key:
// key and string values as blobs (any bytes round-trip), floats as their 32-bit pattern (exact,
// NaN payloads included). WAL journal, synchronous=NORMAL: a commit that returned survives the
// process being killed.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include <sys/types.h>

struct sqlite3;
struct sqlite3_stmt;

namespace kv {

using SettingValue = std::variant<int, float, std::string>;

// std::string keys found by std::string_view without a temporary string.
struct SettingKeyHash {
    using is_transparent = void;
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};

using SettingMap = std::unordered_map<std::string, SettingValue, SettingKeyHash, std::equal_to<>>;
// A frame's changes: a value to store, or nullopt for a removed key.
using SettingChanges = std::unordered_map<std::string, std::optional<SettingValue>, SettingKeyHash, std::equal_to<>>;

class SettingsFile {
public:
    // Opens or creates `file` and fills `values` from it. A file that is not a usable settings
    // file is moved aside (one error line) and replaced by an empty one. Returns null when no file
    // can be written (one error line); `values` then holds what could be read, possibly nothing.
    static std::unique_ptr<SettingsFile> open(const std::filesystem::path& file, SettingMap& values);

    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // Stores one batch in one transaction: everything or, on failure, nothing (`error` says why).
    bool write(bool clearFirst, const SettingChanges& changes, std::string& error);
    // False once the file at path() is no longer the one being written (removed or replaced).
    bool stillOnDisk() const;
    const std::filesystem::path& path() const { return path_; }

private:
    enum class Fault { None, Unusable, Unavailable, ReadOnly };
    struct Outcome {
        Fault fault;
        std::string reason;
    };

    explicit SettingsFile(std::filesystem::path file) : path_(std::move(file)) {}
    Outcome attach(SettingMap& values);
    Outcome createSchema();
    Outcome prepareStatements();
    Outcome load(SettingMap& values);
    Outcome sqliteFault(int rc) const;
    int queryInt(const char* sql, long long& out);

    std::filesystem::path path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;
    sqlite3_stmt* clear_ = nullptr;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};

} // namespace kv
