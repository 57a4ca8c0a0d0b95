/*
 * Stores the settings map in an SQLite database, one row per key. open is the way in: attach
 * examines the file, creates or checks the schema, prepares the statements and loads the values,
 * and its fault decides whether open succeeds, gives up, or moves the file aside and tries once
 * more. After that, write applies a batch of changes in one transaction, and stillOnDisk tells
 * whether the path still leads to the file that was opened. The statements prepared in attach live
 * as long as the connection and are released with it by the destructor.
 */
#include "engine/settings/SettingsFile.h"

#include <bit>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <limits>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/Log.h"

namespace kv {
namespace fs = std::filesystem;

namespace {

// Marks the file as ours ("KVNS"), so another program's database is never taken for settings.
constexpr int kApplicationId = 0x4B564E53;
// open moves aside a file with any other version, so raising this number without converting old
// files would start players with empty settings.
constexpr int kSchemaVersion = 1;

// These numbers are stored in the kind column and listed in the table's CHECK, so changing one
// breaks existing files.
enum Kind : int { KindInt = 0, KindFloat = 1, KindString = 2 };

fs::path withSuffix(const fs::path& p, std::string_view suffix) {
    fs::path out = p;
    out += std::string(suffix);
    return out;
}

// Renames `file` (and its WAL and shared-memory files, which belong to it) to a name that no
// earlier moved-aside file has, so a second bad file in the same second keeps the first.
fs::path moveAside(const fs::path& file, std::error_code& ec) {
    const std::string stamp = ".corrupt-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    for (int n = 0; n < 1000; ++n) {
        fs::path aside = withSuffix(file, n == 0 ? stamp : stamp + "-" + std::to_string(n));
        std::error_code probe;
        // symlink_status does not follow links, so even a dangling link counts as taken; rename
        // would replace whatever had the name.
        if (fs::exists(fs::symlink_status(aside, probe))) continue;
        fs::rename(file, aside, ec);
        if (ec) return {};
        for (const char* side : {"-wal", "-shm"}) {
            std::error_code sideEc;
            fs::path from = withSuffix(file, side);
            if (fs::exists(fs::symlink_status(from, sideEc))) fs::rename(from, withSuffix(aside, side), sideEc);
        }
        return aside;
    }
    ec = std::make_error_code(std::errc::file_exists);
    return {};
}

// Binds bytes as a blob; an empty view binds an empty blob, not NULL.
int bindBytes(sqlite3_stmt* s, int index, std::string_view bytes) {
    // SQLite binds NULL for a null data pointer, which the NOT NULL columns would refuse.
    // SQLITE_STATIC means the bytes are not copied, so they must outlive the step that uses them.
    static const char empty = 0;
    return sqlite3_bind_blob64(s, index, bytes.empty() ? &empty : bytes.data(),
                               static_cast<sqlite3_uint64>(bytes.size()), SQLITE_STATIC);
}

std::string columnBytes(sqlite3_stmt* s, int column) {
    const void* data = sqlite3_column_blob(s, column);
    const int size = sqlite3_column_bytes(s, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(size)) : std::string();
}

// SQLite's header: the page size and the database's size in pages. A file that is not a whole
// number of pages, or (with no log beside it) holds fewer pages than its header says, was cut
// short: SQLite would read the missing bytes as zeros and hand back damaged values.
std::string checkPages(const fs::path& file, bool hasLog) {
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(file, ec);
    // An empty result means no damage was proved, not that the file is good; a new or very short
    // file is left to SQLite to judge.
    if (ec || size < 100) return {};
    unsigned char h[100];
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (!in) return {};
    const bool read = std::fread(h, 1, sizeof h, in) == sizeof h;
    std::fclose(in);
    if (!read || std::string_view(reinterpret_cast<const char*>(h), 16) != std::string_view("SQLite format 3\0", 16)) return {};
    auto be32 = [&](int at) {
        return (std::uint32_t(h[at]) << 24) | (std::uint32_t(h[at + 1]) << 16) | (std::uint32_t(h[at + 2]) << 8) | h[at + 3];
    };
    // Bytes 16 and 17 hold the page size, high byte first: 0x10 0x00 is 4096. 65536 does not fit
    // in two bytes and is written as 1.
    std::uint32_t page = (std::uint32_t(h[16]) << 8) | h[17];
    if (page == 1) page = 65536;
    if (page < 512 || page > 65536 || (page & (page - 1)) != 0) return "bad page size " + std::to_string(page);
    if (size % page != 0)
        return "cut short: " + std::to_string(size) + " bytes is not a whole number of " + std::to_string(page) + "-byte pages";
    // The header's page count is valid when its version stamp matches the change counter.
    const std::uint32_t pages = be32(28);
    // With 4096-byte pages, a header count of 5 and a file of 12288 bytes, 12288 / 4096 = 3 is
    // less than 5, so the file was cut. Beside a log this proves nothing, as newer pages may still
    // be waiting there.
    if (!hasLog && pages != 0 && be32(92) == be32(24) && size / page < pages)
        return "cut short: " + std::to_string(size / page) + " of " + std::to_string(pages) + " pages";
    return {};
}

// One line, whatever SQLite's verdict held.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ';';
    return text;
}

// A file URI for SQLite with every character that means something in a URI escaped.
std::string fileUri(const fs::path& p, const char* query) {
    std::string out = "file:";
    // Unsigned, so that bytes above 127 give valid arguments to isalnum and valid indexes into
    // hex. A space, 0x20, becomes %20.
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            out += static_cast<char>(c);
        } else {
            static const char* hex = "0123456789ABCDEF";
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + query;
}

// Device and inode together identify a file whatever its path, which is how stillOnDisk notices a
// replacement.
bool statOf(const fs::path& p, dev_t& device, ino_t& inode) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

} // namespace

std::unique_ptr<SettingsFile> SettingsFile::open(const fs::path& file, SettingMap& values) {
    const std::string name = file.string();
    // At most two rounds: an unusable file is moved aside in the first, and the second starts on a
    // path with no file. A second fault of whatever kind ends in null.
    for (int attempt = 0;; ++attempt) {
        values.clear();
        std::unique_ptr<SettingsFile> f(new SettingsFile(file));
        const Outcome r = f->attach(values);
        if (r.fault == Fault::None) return f;
        f.reset();  // the connection must be closed before the file is moved
        // Tested before values is cleared, because attach has loaded them by then and the caller
        // keeps them for reading.
        if (r.fault == Fault::ReadOnly) {
            Log::error("settings: " + name + " is read-only; changes will not be saved this session");
            return nullptr;
        }
        values.clear();
        // An unavailable file may be perfectly good, only locked or out of reach, so it stays
        // where it is.
        if (r.fault == Fault::Unavailable || attempt > 0) {
            Log::error("settings: cannot use " + name + " (" + r.reason + "); settings will not be saved this session");
            return nullptr;
        }
        std::error_code ec;
        const fs::path aside = moveAside(file, ec);
        if (aside.empty()) {
            Log::error("settings: " + name + " is not a usable settings file (" + r.reason + ") and could not be moved aside (" +
                       ec.message() + "); settings will not be saved this session");
            return nullptr;
        }
        Log::error("settings: " + name + " is not a usable settings file (" + r.reason + "); moved it to " + aside.string() +
                   " and started with empty settings");
    }
}

SettingsFile::~SettingsFile() {
    // Finalising null does nothing, so this also suits an object whose attach stopped halfway.
    // Statements go before the connection, which could not fully close while they exist.
    for (sqlite3_stmt* s : {begin_, commit_, rollback_, upsert_, remove_, clear_}) sqlite3_finalize(s);
    // Closing the last connection checkpoints the WAL into the file and removes it.
    sqlite3_close_v2(db_);
}

SettingsFile::Outcome SettingsFile::sqliteFault(int rc) const {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) return {Fault::Unusable, std::move(reason)};
    return {Fault::Unavailable, std::move(reason)};
}

// A query without a row leaves out unchanged and returns SQLITE_DONE, which callers comparing with
// SQLITE_OK take as a fault.
int SettingsFile::queryInt(const char* sql, long long& out) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, sql, -1, &s, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(s);
        if (rc == SQLITE_ROW) {
            out = sqlite3_column_int64(s, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(s);
    return rc;
}

// Ordered from cheap checks on the raw file to those that need a connection; values are loaded
// only after the file has proved to be ours.
SettingsFile::Outcome SettingsFile::attach(SettingMap& values) {
    std::error_code ec;
    const fs::file_status st = fs::status(path_, ec);
    const bool existed = fs::exists(st);
    if (existed && !fs::is_regular_file(st)) return {Fault::Unusable, "not a regular file"};
    if (!existed) {
        // A WAL left beside a missing file belongs to a database that is gone; replaying it
        // into the new file would corrupt it.
        fs::remove(withSuffix(path_, "-wal"), ec);
        fs::remove(withSuffix(path_, "-shm"), ec);
    }

    if (existed) {
        const bool hasLog = fs::exists(withSuffix(path_, "-wal"), ec);
        if (std::string cut = checkPages(path_, hasLog); !cut.empty()) return {Fault::Unusable, cut};
    }
    // A file this process may not write is read as it stands: opened immutable, SQLite leaves
    // no log or shared-memory file beside it.
    const bool writable = !existed || ::access(path_.c_str(), W_OK) == 0;
    // SQLite creates its log and shared-memory files beside the database, so a writable file in a
    // read-only folder is also opened read-only.
    const bool folderWritable = ::access(path_.parent_path().empty() ? "." : path_.parent_path().c_str(), W_OK) == 0;
    int rc = writable && folderWritable
                 ? sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr)
                 : sqlite3_open_v2(fileUri(fs::absolute(path_, ec), "?mode=ro&immutable=1").c_str(), &db_,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
        std::string reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        return {existed ? Fault::Unusable : Fault::Unavailable, std::move(reason)};
    }
    // Another copy of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(db_, 1000);
    const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;

    long long applicationId = 0, version = 0, objects = 0;
    if ((rc = queryInt("PRAGMA application_id", applicationId)) != SQLITE_OK) return sqliteFault(rc);
    if ((rc = queryInt("PRAGMA user_version", version)) != SQLITE_OK) return sqliteFault(rc);
    if ((rc = queryInt("SELECT count(*) FROM sqlite_schema", objects)) != SQLITE_OK) return sqliteFault(rc);

    // A new or zero-byte file gives 0 for all three queries. A foreign database with tables but no
    // application id has objects above 0, so it is rejected below instead of being given our
    // table.
    const bool fresh = applicationId == 0 && version == 0 && objects == 0;
    if (fresh) {
        if (readOnly) return {Fault::Unavailable, "the file is read-only"};
        if (Outcome r = createSchema(); r.fault != Fault::None) return r;
    } else {
        if (applicationId != kApplicationId) return {Fault::Unusable, "not a settings database"};
        if (version != kSchemaVersion) return {Fault::Unusable, "unknown settings version " + std::to_string(version)};
        sqlite3_stmt* check = nullptr;
        // The full check reads every page and every index entry; the file is small.
        rc = sqlite3_prepare_v2(db_, "PRAGMA integrity_check(1)", -1, &check, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(check);
        std::string verdict = rc == SQLITE_ROW ? columnBytes(check, 0) : std::string();
        sqlite3_finalize(check);
        if (rc != SQLITE_ROW) return sqliteFault(rc);
        if (verdict != "ok") return {Fault::Unusable, "integrity check failed: " + oneLine(verdict)};
    }

    if (!readOnly) {
        sqlite3_stmt* mode = nullptr;
        rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(mode);
        const std::string journal = rc == SQLITE_ROW ? columnBytes(mode, 0) : std::string();
        sqlite3_finalize(mode);
        if (rc != SQLITE_ROW) return sqliteFault(rc);
        if (journal != "wal") Log::warning("settings: " + path_.string() + " cannot use a write-ahead log (journal mode " + journal + ")");
        // With WAL, NORMAL syncs at checkpoints only: a commit survives the process dying; a power
        // cut may lose the last commits but never corrupts the file.
        if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) != SQLITE_OK) return sqliteFault(rc);
    }

    if (Outcome r = prepareStatements(); r.fault != Fault::None) return r;
    if (Outcome r = load(values); r.fault != Fault::None) return r;
    if (readOnly) return {Fault::ReadOnly, "the file is read-only"};
    if (!statOf(path_, device_, inode_)) return {Fault::Unavailable, "the file vanished while it was opened"};
    return {Fault::None, {}};
}

// Table, application id and version are set in one transaction, so a process that dies midway
// leaves a file that still looks fresh. The BLOB key compares byte by byte, which keeps keys
// case-sensitive, and value has no declared type, so integers and blobs are stored as bound.
SettingsFile::Outcome SettingsFile::createSchema() {
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE settings("
        " key BLOB NOT NULL PRIMARY KEY,"
        " kind INTEGER NOT NULL CHECK(kind IN (0, 1, 2)),"
        " value NOT NULL"
        ") WITHOUT ROWID;"
        "PRAGMA application_id = " + std::to_string(kApplicationId) + ";"
        "PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";"
        "COMMIT;";
    const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return {Fault::None, {}};
    Outcome r = sqliteFault(rc);
    // Autocommit is off while a transaction is open, so this runs only when the script failed
    // after its BEGIN.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return r;
}

SettingsFile::Outcome SettingsFile::prepareStatements() {
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&begin_, "BEGIN IMMEDIATE"},
        {&commit_, "COMMIT"},
        {&rollback_, "ROLLBACK"},
        {&upsert_, "INSERT OR REPLACE INTO settings(key, kind, value) VALUES(?1, ?2, ?3)"},
        {&remove_, "DELETE FROM settings WHERE key = ?1"},
        {&clear_, "DELETE FROM settings"},
    };
    for (const auto& [slot, sql] : statements) {
        const int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, slot, nullptr);
        if (rc == SQLITE_OK) continue;
        // A missing table or column is a file of another layout, not a passing failure.
        if ((rc & 0xff) == SQLITE_ERROR) return {Fault::Unusable, std::string("wrong layout: ") + sqlite3_errmsg(db_)};
        return sqliteFault(rc);
    }
    return {Fault::None, {}};
}

SettingsFile::Outcome SettingsFile::load(SettingMap& values) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM settings", -1, &s, nullptr);
    if (rc != SQLITE_OK) {
        if ((rc & 0xff) == SQLITE_ERROR) return {Fault::Unusable, std::string("wrong layout: ") + sqlite3_errmsg(db_)};
        return sqliteFault(rc);
    }
    bool valid = true;
    while (valid && (rc = sqlite3_step(s)) == SQLITE_ROW) {
        // Types are read before columnBytes, because fetching a value in another form can convert
        // it and make its reported type meaningless.
        const int keyType = sqlite3_column_type(s, 0);
        const int valueType = sqlite3_column_type(s, 2);
        const long long kind = sqlite3_column_int64(s, 1);
        const long long number = valueType == SQLITE_INTEGER ? sqlite3_column_int64(s, 2) : 0;
        valid = (keyType == SQLITE_BLOB || keyType == SQLITE_TEXT) && sqlite3_column_type(s, 1) == SQLITE_INTEGER;
        if (!valid) break;
        std::string key = columnBytes(s, 0);
        switch (kind) {
        case KindInt:
            // Stored numbers are 64-bit, so one outside the int range marks the file as damaged
            // instead of being cut to fit.
            valid = valueType == SQLITE_INTEGER && number >= std::numeric_limits<int32_t>::min() &&
                    number <= std::numeric_limits<int32_t>::max();
            if (valid) values.insert_or_assign(std::move(key), SettingValue(static_cast<int>(number)));
            break;
        case KindFloat:
            // A float is kept as its 32 bits read as an unsigned integer, which brings back
            // exactly the same value: 1.5f is 0x3FC00000, stored as 1069547520.
            valid = valueType == SQLITE_INTEGER && number >= 0 && number <= std::numeric_limits<uint32_t>::max();
            if (valid) values.insert_or_assign(std::move(key), SettingValue(std::bit_cast<float>(static_cast<uint32_t>(number))));
            break;
        case KindString:
            valid = valueType == SQLITE_BLOB || valueType == SQLITE_TEXT;
            if (valid) values.insert_or_assign(std::move(key), SettingValue(columnBytes(s, 2)));
            break;
        default: valid = false;
        }
    }
    sqlite3_finalize(s);
    // Tested before rc, which is still SQLITE_ROW after a bad row and would be mistaken for an
    // SQLite fault.
    if (!valid) return {Fault::Unusable, "a stored value has the wrong type"};
    if (rc != SQLITE_DONE) return sqliteFault(rc);
    return {Fault::None, {}};
}

// Applies the whole batch or none of it; on failure error holds the first message and the caller
// still has its changes to try again.
bool SettingsFile::write(bool clearFirst, const SettingChanges& changes, std::string& error) {
    auto run = [&](sqlite3_stmt* s) {
        const int rc = sqlite3_step(s);
        if (rc != SQLITE_DONE && error.empty()) error = sqlite3_errmsg(db_);
        sqlite3_reset(s);
        return rc == SQLITE_DONE;
    };
    error.clear();
    bool ok = run(begin_);
    // Clearing comes before the changes, so keys written after a deleteAll survive it.
    if (ok && clearFirst) ok = run(clear_);
    for (auto it = changes.begin(); ok && it != changes.end(); ++it) {
        const auto& [key, value] = *it;
        if (!value) {
            const int rc = bindBytes(remove_, 1, key);
            if (rc != SQLITE_OK) error = sqlite3_errstr(rc);
            ok = rc == SQLITE_OK && run(remove_);
            continue;
        }
        int rc = bindBytes(upsert_, 1, key);
        if (const int* i = std::get_if<int>(&*value)) {
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, KindInt);
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(upsert_, 3, *i);
        } else if (const float* f = std::get_if<float>(&*value)) {
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, KindFloat);
            // Goes through 64 bits because patterns of negative floats exceed the signed 32-bit
            // range: -1.0f is 3212836864.
            if (rc == SQLITE_OK) rc = sqlite3_bind_int64(upsert_, 3, std::bit_cast<uint32_t>(*f));
        } else {
            if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, KindString);
            if (rc == SQLITE_OK) rc = bindBytes(upsert_, 3, std::get<std::string>(*value));
        }
        if (rc != SQLITE_OK && error.empty()) error = sqlite3_errstr(rc);
        ok = rc == SQLITE_OK && run(upsert_);
    }
    if (ok) ok = run(commit_);
    sqlite3_clear_bindings(upsert_);  // the bound bytes belong to the caller
    sqlite3_clear_bindings(remove_);
    // Skipped when BEGIN itself failed or SQLite has already rolled back, as no transaction is
    // open then.
    if (!ok && !sqlite3_get_autocommit(db_)) run(rollback_);
    return ok;
}

// False when the path is gone or leads to another file, for example after a copy was renamed over
// it; the open connection would go on writing to the old one.
bool SettingsFile::stillOnDisk() const {
    dev_t device = 0;
    ino_t inode = 0;
    return statOf(path_, device, inode) && device == device_ && inode == inode_;
}

} // namespace kv
